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

struct Finished {
  GObjectPtr<GAsyncResult> result;
  bool timed_out = false;
};

void on_ready(GObject*, GAsyncResult* result, gpointer data) {
  static_cast<GObjectPtr<GAsyncResult>*>(data)->reset(G_ASYNC_RESULT(g_object_ref(result)));
}

gboolean on_timeout(gpointer cancellable) {
  g_cancellable_cancel(G_CANCELLABLE(cancellable));
  return G_SOURCE_REMOVE;
}

// Runs one asynchronous storage call on a private context of this worker thread and cancels
// it at the time limit; the call always completes (cancelled at worst) before this returns.
Finished run_bounded(const Start& start) {
  ContextPtr context(g_main_context_new(), g_main_context_unref);
  g_main_context_push_thread_default(context.get());
  GObjectPtr<GCancellable> cancellable(g_cancellable_new());
  SourcePtr timer(g_timeout_source_new(static_cast<guint>(call_timeout.count() * 1000)), g_source_unref);
  g_source_set_callback(timer.get(), on_timeout, cancellable.get(), nullptr);
  g_source_attach(timer.get(), context.get());

  Finished finished;
  start(cancellable.get(), on_ready, &finished.result);
  while (!finished.result) g_main_context_iteration(context.get(), TRUE);
  finished.timed_out = g_cancellable_is_cancelled(cancellable.get());
  g_source_destroy(timer.get());
  while (g_main_context_iteration(context.get(), FALSE)) {
  }
  g_main_context_pop_thread_default(context.get());
  return finished;
}

Failure failure(std::string_view operation, const std::string& name, bool timed_out, GError* error) {
  std::string reason = timed_out ? "the secret storage did not answer within " +
                                       std::to_string(call_timeout.count()) + " seconds"
                       : error ? std::string(error->message)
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
  GError* raw_error = nullptr;
  secret_password_clear_finish(done.result.get(), &raw_error);  // false alone means nothing was there
  ErrorPtr error(raw_error, g_error_free);
  if (error) return failure("remove", name, done.timed_out, error.get());
  return Done{};
}

}  // namespace quillon::secret_store
