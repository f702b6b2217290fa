#include "storage/storage_check.hpp"

#include <gio/gio.h>

#include <memory>
#include <nlohmann/json.hpp>
#include <optional>

#include "bridge/call_gate.hpp"
#include "common/gobject_ptr.hpp"
#include "common/shell_protocol.hpp"
#include "storage/engine_storage.hpp"
#include "storage/storage_check_request.hpp"
#include "storage/stored_items.hpp"
#include "storage/write_room.hpp"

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

// What a poll reads is set before the first one starts and never changes; the request is only
// touched on the main thread.
struct Check {
  std::string data_folder;
  ExpectedItems expected;
  gint64 deadline = 0;
  GObjectPtr<WebKitURISchemeRequest> request;
  std::string origin;

  Check() { ++checks_running; }
  ~Check() { --checks_running; }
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

void poll(Check* check);

void on_polled(GObject*, GAsyncResult* result, gpointer data) {
  std::unique_ptr<Check> check(static_cast<Check*>(data));
  std::unique_ptr<std::string> problem(static_cast<std::string*>(g_task_propagate_pointer(G_TASK(result), nullptr)));
  if (!problem) {
    g_timeout_add_once(kPollMs, [](gpointer check) { poll(static_cast<Check*>(check)); }, check.release());
    return;
  }
  finish_scheme_request(check->request.get(), 200, "application/json",
                        nlohmann::json{{"problem", *problem}}.dump(), check->origin);
}

// A library near the 5 MiB local storage holds takes tens of milliseconds to read and digest:
// that is done on a worker, and only the answer comes back to the main thread.
void poll(Check* check) {
  GTask* task = g_task_new(nullptr, nullptr, on_polled, check);
  g_task_set_task_data(task, check, nullptr);
  g_task_run_in_thread(task, [](GTask* task, gpointer, gpointer data, GCancellable*) {
    std::optional<std::string> problem = outcome(*static_cast<const Check*>(data));
    g_task_return_pointer(task, problem ? new std::string(std::move(*problem)) : nullptr,
                          [](gpointer text) { delete static_cast<std::string*>(text); });
  });
  g_object_unref(task);
}

void refuse(WebKitURISchemeRequest* request) {
  GError* error = g_error_new_literal(G_IO_ERROR, G_IO_ERROR_PERMISSION_DENIED, "refused");
  webkit_uri_scheme_request_finish_error(request, error);
  g_error_free(error);
}

// Judged as the check arrives, from the origin the engine gives its document, before any of the
// body is read; of the app's own checks no more than a check ever takes is read.
void on_check(WebKitURISchemeRequest* request, gpointer data) {
  const auto& data_folder = *static_cast<const std::string*>(data);
  std::string origin = request_origin(request);
  if (g_strcmp0(webkit_uri_scheme_request_get_http_method(request), "POST") != 0 || !is_app_caller(origin) ||
      data_folder.empty())
    return refuse(request);
  // The app is told to ask again: a check refused is never taken for one made.
  if (checks_running >= kChecksAtOnce)
    return finish_scheme_request(request, 503, "application/json", "{}", origin);
  const std::optional<std::string> body = read_request_body(request, protocol::kLargestStorageCheckBytes);
  std::optional<ExpectedItems> expected = body ? read_storage_check(*body) : std::nullopt;
  if (!expected) return refuse(request);
  auto* check = new Check;
  check->data_folder = data_folder;
  check->expected = std::move(*expected);
  check->deadline = g_get_monotonic_time() + kLimitUs;
  check->request = retain(request);
  check->origin = std::move(origin);
  poll(check);
}
}  // namespace

void answer_storage_checks(WebKitWebContext* context, std::string data_folder) {
  const std::string scheme(protocol::kStorageCheckScheme);
  webkit_web_context_register_uri_scheme(context, scheme.c_str(), on_check, new std::string(std::move(data_folder)),
                                         [](gpointer data) { delete static_cast<std::string*>(data); });
  // Like the call scheme: the app's page may post to it, and the engine stamps its origin.
  WebKitSecurityManager* security = webkit_web_context_get_security_manager(context);
  webkit_security_manager_register_uri_scheme_as_secure(security, scheme.c_str());
  webkit_security_manager_register_uri_scheme_as_cors_enabled(security, scheme.c_str());
}

}  // namespace quillon::shell
