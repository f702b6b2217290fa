#include "storage_check.hpp"

#include <memory>
#include <nlohmann/json.hpp>
#include <optional>

#include "gobject_ptr.hpp"
#include "shell_texts.hpp"
#include "start_checks.hpp"
#include "stored_items.hpp"
#include "write_room.hpp"

namespace quillon::shell {

namespace {
// A failed write of the engine leaves its file system without room; a folder that has room for
// this much takes the next small change.
constexpr std::uint64_t kProbeBytes = 64 * 1024;
// The engine commits within a second when idle; a busy machine can take far longer.
constexpr guint kPollMs = 100;
constexpr gint64 kLimitUs = 30 * G_USEC_PER_SEC;
// The page makes one check at a time; a page that asks for more gets no more work done.
constexpr int kChecksAtOnce = 4;
int checks_running = 0;

struct Check {
  std::string data_folder;
  ExpectedItems expected;
  WebKitScriptMessageReply* reply = nullptr;
  GObjectPtr<JSCContext> context;
  gint64 deadline = 0;

  Check() { ++checks_running; }
  ~Check() {
    --checks_running;
    webkit_script_message_reply_unref(reply);
  }
};

std::string problem_code(WriteProblem problem) {
  if (problem == WriteProblem::none) return "";
  return problem == WriteProblem::full ? "full" : "unwritable";
}

// Where the engine keeps local storage once it has written any; the data folder before that.
std::string probed_folder(const std::string& data_folder) {
  const std::string engine = engine_local_storage_folder(data_folder);
  return g_file_test(engine.c_str(), G_FILE_TEST_IS_DIR) ? engine : data_folder;
}

// The answer once there is one: kept, a folder that cannot take the write, or out of time.
std::optional<std::string> outcome(const Check& check) {
  if (compare_stored_items(local_storage_file(check.data_folder), check.expected) == StoredState::matches) return "";
  // Written to only once the engine has had its time: a check comes after every change.
  const bool last = g_get_monotonic_time() >= check.deadline;
  const std::string folder = probed_folder(check.data_folder);
  const int error = last ? folder_write_error(folder, kProbeBytes) : folder_room_error(folder, kProbeBytes);
  if (const WriteProblem problem = write_problem_of(error); problem != WriteProblem::none) return problem_code(problem);
  if (last) return "unkept";
  return std::nullopt;
}

gboolean on_poll(gpointer data) {
  auto& check = *static_cast<Check*>(data);
  const std::optional<std::string> problem = outcome(check);
  if (!problem) return G_SOURCE_CONTINUE;
  const std::string answer = nlohmann::json{{"problem", *problem}}.dump();
  GObjectPtr<JSCValue> value = adopt(jsc_value_new_from_json(check.context.get(), answer.c_str()));
  webkit_script_message_reply_return_value(check.reply, value.get());
  return G_SOURCE_REMOVE;
}

std::optional<ExpectedItems> read_request(JSCValue* message) {
  GCharPtr json(jsc_value_to_json(message, 0));
  if (!json) return std::nullopt;
  const auto request = nlohmann::json::parse(json.get(), nullptr, false);
  if (!request.is_object() || !request.contains("items") || !request["items"].is_object()) return std::nullopt;
  ExpectedItems items;
  for (const auto& [key, digest] : request["items"].items()) {
    if (digest.is_null()) {
      items[key] = std::nullopt;
      continue;
    }
    if (!digest.is_object() || !digest.value("length", nlohmann::json()).is_number_unsigned() ||
        !digest.value("sha256", nlohmann::json()).is_string())
      return std::nullopt;
    items[key] = ItemDigest{digest["length"].get<std::size_t>(), digest["sha256"].get<std::string>()};
  }
  return items;
}

// Any page may ask; the answer says only whether what it names is on disk, and the names and
// digests it sends are only compared.
gboolean on_check(WebKitUserContentManager*, JSCValue* message, WebKitScriptMessageReply* reply, gpointer data) {
  const auto& data_folder = *static_cast<const std::string*>(data);
  std::optional<ExpectedItems> expected = read_request(message);
  if (!expected || data_folder.empty() || checks_running >= kChecksAtOnce) {
    webkit_script_message_reply_return_error_message(reply, "nothing to check");
    return TRUE;
  }
  auto* check = new Check;
  check->data_folder = data_folder;
  check->expected = std::move(*expected);
  check->reply = webkit_script_message_reply_ref(reply);
  check->context = retain(jsc_value_get_context(message));
  check->deadline = g_get_monotonic_time() + kLimitUs;
  if (on_poll(check) == G_SOURCE_REMOVE) {
    delete check;
    return TRUE;
  }
  g_timeout_add_full(G_PRIORITY_DEFAULT, kPollMs, on_poll, check, [](gpointer p) { delete static_cast<Check*>(p); });
  return TRUE;
}
}  // namespace

void answer_storage_checks(WebKitUserContentManager* scripts, std::string data_folder) {
  const std::string name(texts::kStorageCheckHandler);
  g_signal_connect_data(scripts, ("script-message-with-reply-received::" + name).c_str(), G_CALLBACK(on_check),
                        new std::string(std::move(data_folder)),
                        [](gpointer data, GClosure*) { delete static_cast<std::string*>(data); }, GConnectFlags(0));
  webkit_user_content_manager_register_script_message_handler_with_reply(scripts, name.c_str(), nullptr);
}

}  // namespace quillon::shell
