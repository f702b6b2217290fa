#include "storage_check.hpp"

#include <nlohmann/json.hpp>

#include "gobject_ptr.hpp"
#include "shell_texts.hpp"
#include "write_room.hpp"

namespace quillon::shell {

namespace {
// A failed write of the engine leaves its file system without room; a folder that has room for
// this much takes the next small change.
constexpr std::uint64_t kProbeBytes = 64 * 1024;

std::string problem_code(WriteProblem problem) {
  if (problem == WriteProblem::none) return "";
  return problem == WriteProblem::full ? "full" : "unwritable";
}

// Where the engine keeps local storage once it has written any; the data folder before that.
std::string probed_folder(const std::string& data_folder) {
  GCharPtr engine(g_build_filename(data_folder.c_str(), "localstorage", nullptr));
  if (g_file_test(engine.get(), G_FILE_TEST_IS_DIR)) return engine.get();
  return data_folder;
}

// Any page may ask; the answer says only whether the folder takes writes, and nothing the
// page sends is read.
gboolean on_check(WebKitUserContentManager*, JSCValue* message, WebKitScriptMessageReply* reply,
                  gpointer data) {
  const auto& folder = *static_cast<const std::string*>(data);
  const WriteProblem problem =
      folder.empty() ? WriteProblem::missing : write_problem_of(folder_write_error(probed_folder(folder), kProbeBytes));
  const std::string answer = nlohmann::json{{"problem", problem_code(problem)}}.dump();
  GObjectPtr<JSCValue> value = adopt(jsc_value_new_from_json(jsc_value_get_context(message), answer.c_str()));
  webkit_script_message_reply_return_value(reply, value.get());
  return TRUE;
}
}  // namespace

void answer_storage_checks(WebKitUserContentManager* scripts, std::string data_folder) {
  const std::string name(texts::kStorageCheckHandler);
  g_signal_connect_data(scripts, ("script-message-with-reply-received::" + name).c_str(), G_CALLBACK(on_check),
                        new std::string(std::move(data_folder)),
                        [](gpointer data, GClosure*) { delete static_cast<std::string*>(data); },
                        GConnectFlags(0));
  webkit_user_content_manager_register_script_message_handler_with_reply(scripts, name.c_str(), nullptr);
}

}  // namespace quillon::shell
