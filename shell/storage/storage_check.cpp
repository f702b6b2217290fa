#include "storage/storage_check.hpp"

#include <gio/gio.h>

#include <memory>
#include <nlohmann/json.hpp>
#include <optional>

#include "bridge/call_gate.hpp"
#include "common/gobject_ptr.hpp"
#include "common/shell_protocol.hpp"
#include "storage/storage_check_request.hpp"
#include "storage/storage_verdict.hpp"

namespace quillon::shell {

namespace {
// The engine commits within a second when idle; a busy machine can take far longer.
constexpr guint kPollMs = 100;
constexpr gint64 kLimitUs = 30 * G_USEC_PER_SEC;
// The page makes one check at a time; a page that asks for more gets no more work done.
constexpr int kChecksAtOnce = 4;

void refuse(WebKitURISchemeRequest* request) {
  GError* error = g_error_new_literal(G_IO_ERROR, G_IO_ERROR_PERMISSION_DENIED, "refused");
  webkit_uri_scheme_request_finish_error(request, error);
  g_error_free(error);
}

// The scheme's handler: made once for the data folder, it owns the count of checks under way.
class StorageCheck : public std::enable_shared_from_this<StorageCheck> {
 public:
  // The checks of `data_folder`'s storage; with no folder, every check is refused.
  static std::shared_ptr<StorageCheck> create(std::string data_folder);

  // A check as the engine hands it over: judged now, answered once there is an answer.
  void handle(WebKitURISchemeRequest* request);

 private:
  struct Pending;
  explicit StorageCheck(std::string data_folder);
  static void poll(Pending* check);
  static void on_polled(GObject*, GAsyncResult* result, gpointer data);

  const std::string data_folder_;
  // Checks taken and not yet answered; touched on the main thread alone.
  int running_ = 0;
};
}  // namespace

// What a poll reads is set before the first one starts and never changes; the request is only
// touched on the main thread. Counted as running for as long as it lives.
struct StorageCheck::Pending {
  std::shared_ptr<StorageCheck> owner;
  ExpectedItems expected;
  gint64 deadline = 0;
  GObjectPtr<WebKitURISchemeRequest> request;
  std::string origin;

  explicit Pending(std::shared_ptr<StorageCheck> checks) : owner(std::move(checks)) { ++owner->running_; }
  ~Pending() { --owner->running_; }
};

StorageCheck::StorageCheck(std::string data_folder) : data_folder_(std::move(data_folder)) {}

std::shared_ptr<StorageCheck> StorageCheck::create(std::string data_folder) {
  return std::shared_ptr<StorageCheck>(new StorageCheck(std::move(data_folder)));
}

void StorageCheck::on_polled(GObject*, GAsyncResult* result, gpointer data) {
  std::unique_ptr<Pending> check(static_cast<Pending*>(data));
  std::unique_ptr<std::string> problem(static_cast<std::string*>(g_task_propagate_pointer(G_TASK(result), nullptr)));
  if (!problem) {
    g_timeout_add_once(kPollMs, [](gpointer check) { poll(static_cast<Pending*>(check)); }, check.release());
    return;
  }
  finish_scheme_request(check->request.get(), 200, "application/json",
                        nlohmann::json{{"problem", *problem}}.dump(), check->origin);
}

// A library near the 5 MiB local storage holds takes tens of milliseconds to read and digest:
// that is done on a worker, and only the answer comes back to the main thread.
void StorageCheck::poll(Pending* check) {
  GTask* task = g_task_new(nullptr, nullptr, on_polled, check);
  g_task_set_task_data(task, check, nullptr);
  g_task_run_in_thread(task, [](GTask* task, gpointer, gpointer data, GCancellable*) {
    const auto& check = *static_cast<const Pending*>(data);
    std::optional<std::string> problem = storage_verdict(check.owner->data_folder_, check.expected, check.deadline);
    g_task_return_pointer(task, problem ? new std::string(std::move(*problem)) : nullptr,
                          [](gpointer text) { delete static_cast<std::string*>(text); });
  });
  g_object_unref(task);
}

// Judged as the check arrives, from the origin the engine gives its document, before any of the
// body is read; of the app's own checks no more than a check ever takes is read.
void StorageCheck::handle(WebKitURISchemeRequest* request) {
  std::string origin = request_origin(request);
  if (g_strcmp0(webkit_uri_scheme_request_get_http_method(request), "POST") != 0 || !is_app_caller(origin) ||
      data_folder_.empty())
    return refuse(request);
  // The app is told to ask again: a check refused is never taken for one made.
  if (running_ >= kChecksAtOnce) return finish_scheme_request(request, 503, "application/json", "{}", origin);
  const std::optional<std::string> body = read_request_body(request, protocol::kLargestStorageCheckBytes);
  std::optional<ExpectedItems> expected = body ? read_storage_check(*body) : std::nullopt;
  if (!expected) return refuse(request);
  auto* check = new Pending(shared_from_this());
  check->expected = std::move(*expected);
  check->deadline = g_get_monotonic_time() + kLimitUs;
  check->request = retain(request);
  check->origin = std::move(origin);
  poll(check);
}

void answer_storage_checks(WebKitWebContext* context, std::string data_folder) {
  const std::string scheme(protocol::kStorageCheckScheme);
  webkit_web_context_register_uri_scheme(
      context, scheme.c_str(),
      [](WebKitURISchemeRequest* request, gpointer checks) {
        (*static_cast<std::shared_ptr<StorageCheck>*>(checks))->handle(request);
      },
      new std::shared_ptr<StorageCheck>(StorageCheck::create(std::move(data_folder))),
      [](gpointer checks) { delete static_cast<std::shared_ptr<StorageCheck>*>(checks); });
  // Like the call scheme: the app's page may post to it, and the engine stamps its origin.
  WebKitSecurityManager* security = webkit_web_context_get_security_manager(context);
  webkit_security_manager_register_uri_scheme_as_secure(security, scheme.c_str());
  webkit_security_manager_register_uri_scheme_as_cors_enabled(security, scheme.c_str());
}

}  // namespace quillon::shell
