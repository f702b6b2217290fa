#include "secret_store.hpp"

#include <libsecret/secret.h>

#include <functional>
#include <memory>

#include "utf8_lossy.hpp"

namespace quillon::secret_store {
namespace {

template <class T>
struct GObjectDeleter {
  void operator()(T* object) const { g_object_unref(object); }
};
template <class T>
using GObjectPtr = std::unique_ptr<T, GObjectDeleter<T>>;
using ErrorPtr = std::unique_ptr<GError, decltype(&g_error_free)>;
using ContextPtr = std::unique_ptr<GMainContext, decltype(&g_main_context_unref)>;
using SourcePtr = std::unique_ptr<GSource, decltype(&g_source_unref)>;
using ValuePtr = std::unique_ptr<SecretValue, decltype(&secret_value_unref)>;

const SecretSchema* schema() {
  static const SecretSchema value = [] {
    SecretSchema s{};
    s.name = schema_name;
    s.flags = SECRET_SCHEMA_NONE;
    s.attributes[0] = {name_attribute, SECRET_SCHEMA_ATTRIBUTE_STRING};
    return s;
  }();
  return &value;
}

using Start = std::function<void(GCancellable*, GAsyncReadyCallback, gpointer)>;

// Shared with the call's callback, which may still come after the call was given up.
struct Outcome {
  GObjectPtr<GAsyncResult> result;
};
using OutcomeSlot = std::shared_ptr<Outcome>;

struct Finished {
  GObjectPtr<GAsyncResult> result;  // null when the call was given up
  bool timed_out = false;
};

void on_ready(GObject*, GAsyncResult* result, gpointer data) {
  std::unique_ptr<OutcomeSlot> slot(static_cast<OutcomeSlot*>(data));
  (*slot)->result.reset(G_ASYNC_RESULT(g_object_ref(result)));
}

gboolean on_time_limit(gpointer cancellable) {
  g_cancellable_cancel(G_CANCELLABLE(cancellable));
  return G_SOURCE_REMOVE;
}

gboolean on_grace_over(gpointer given_up) {
  *static_cast<bool*>(given_up) = true;
  return G_SOURCE_REMOVE;
}

SourcePtr add_timer(GMainContext* context, std::chrono::milliseconds delay, GSourceFunc fn, gpointer data) {
  SourcePtr timer(g_timeout_source_new(static_cast<guint>(delay.count())), g_source_unref);
  g_source_set_callback(timer.get(), fn, data, nullptr);
  g_source_attach(timer.get(), context);
  return timer;
}

// Runs one asynchronous storage call on a private context of this worker thread and cancels
// it at the time limit. A cancelled unlock prompt may never report back, so after a short
// grace the call is abandoned: its late callback, if any, lands in the shared outcome.
Finished run_bounded(const Start& start) {
  ContextPtr context(g_main_context_new(), g_main_context_unref);
  g_main_context_push_thread_default(context.get());
  GObjectPtr<GCancellable> cancellable(g_cancellable_new());
  bool given_up = false;
  SourcePtr limit = add_timer(context.get(), call_timeout, on_time_limit, cancellable.get());
  SourcePtr grace = add_timer(context.get(), call_timeout + abandon_grace, on_grace_over, &given_up);

  auto outcome = std::make_shared<Outcome>();
  start(cancellable.get(), on_ready, new OutcomeSlot(outcome));
  while (!outcome->result && !given_up) g_main_context_iteration(context.get(), TRUE);

  Finished finished{std::move(outcome->result), g_cancellable_is_cancelled(cancellable.get()) != FALSE};
  g_source_destroy(limit.get());
  g_source_destroy(grace.get());
  while (g_main_context_iteration(context.get(), FALSE)) {
  }
  g_main_context_pop_thread_default(context.get());
  return finished;
}

// D-Bus errors carry the remote error's name before the text meant for people.
std::string remote_reason(GError* error) {
  g_dbus_error_strip_remote_error(error);
  return error->message;
}

Failure failure(std::string_view operation, const std::string& name, bool timed_out, GError* error) {
  std::string reason = timed_out ? "the secret storage did not answer within " +
                                       std::to_string(call_timeout.count()) + " seconds"
                       : error ? remote_reason(error)
                               : std::string("unknown failure");
  std::string text = "could not ";
  text.append(operation).append(" secret ").append(name).append(": ").append(reason);
  return Failure{std::move(text)};
}

}  // namespace

Result<std::optional<std::string>> lookup(const std::string& name) {
  Finished done = run_bounded([&](GCancellable* cancel, GAsyncReadyCallback cb, gpointer data) {
    secret_password_lookup(schema(), cancel, cb, data, name_attribute, name.c_str(), nullptr);
  });
  if (!done.result) return failure("read", name, true, nullptr);
  GError* raw_error = nullptr;
  ValuePtr found(secret_password_lookup_binary_finish(done.result.get(), &raw_error), secret_value_unref);
  ErrorPtr error(raw_error, g_error_free);
  if (error) return failure("read", name, done.timed_out, error.get());
  if (!found) return std::optional<std::string>{};
  gsize length = 0;
  const gchar* bytes = secret_value_get(found.get(), &length);
  // Entries written by another program under this schema may not be UTF-8.
  return std::optional<std::string>{decode_utf8_lossy(std::string_view(bytes, length))};
}

Result<Done> store(const std::string& name, const std::string& value) {
  const std::string label = "Quillon " + name;
  // With its length, so a value holding U+0000 is kept whole.
  ValuePtr secret(secret_value_new(value.data(), static_cast<gssize>(value.size()), "text/plain"), secret_value_unref);
  Finished done = run_bounded([&](GCancellable* cancel, GAsyncReadyCallback cb, gpointer data) {
    secret_password_store_binary(schema(), SECRET_COLLECTION_DEFAULT, label.c_str(), secret.get(), cancel, cb,
                                 data, name_attribute, name.c_str(), nullptr);
  });
  if (!done.result) return failure("store", name, true, nullptr);
  GError* raw_error = nullptr;
  gboolean stored = secret_password_store_finish(done.result.get(), &raw_error);
  ErrorPtr error(raw_error, g_error_free);
  if (!stored || error) return failure("store", name, done.timed_out, error.get());
  return Done{};
}

Result<Done> clear(const std::string& name) {
  Finished done = run_bounded([&](GCancellable* cancel, GAsyncReadyCallback cb, gpointer data) {
    secret_password_clear(schema(), cancel, cb, data, name_attribute, name.c_str(), nullptr);
  });
  if (!done.result) return failure("remove", name, true, nullptr);
  GError* raw_error = nullptr;
  secret_password_clear_finish(done.result.get(), &raw_error);  // false alone means nothing was there
  ErrorPtr error(raw_error, g_error_free);
  if (error) return failure("remove", name, done.timed_out, error.get());
  return Done{};
}

}  // namespace quillon::secret_store
