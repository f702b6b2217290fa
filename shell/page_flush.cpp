#include "page_flush.hpp"

#include <memory>

#include "gobject_ptr.hpp"

namespace quillon::shell {

namespace {
// Runs in the page's own world, where the store publishes its flush. A page without one (a
// foreign page, an older build) still gets the round trip; every failure just ends the wait.
constexpr const char* kFlushScript = R"(
  const writes = (async () => {
    try { await window.__QUILLON_FLUSH__?.(); } catch {}
    try { await indexedDB.databases(); } catch {}
  })();
  await Promise.race([writes, new Promise((settle) => setTimeout(settle, limit))]);
  return true;
)";

// Beyond the page's own limit, for a page that cannot run its timers at all.
constexpr unsigned kNativeMarginMs = 1000;

struct FlushWait {
  std::function<void()> done;
  GObjectPtr<GCancellable> cancel{g_cancellable_new()};
  GObjectPtr<WebKitWebView> view;
  guint timer = 0;

  void finish() {
    if (!done) return;
    if (timer) g_source_remove(timer);
    timer = 0;
    auto call = std::move(done);
    done = nullptr;
    call();
  }
};
}  // namespace

void flush_page(WebKitWebView* view, unsigned limit_ms, std::function<void()> done) {
  // Shared by the script's answer and the timer; the last of the two frees it.
  auto* wait = new std::shared_ptr<FlushWait>(std::make_shared<FlushWait>());
  (*wait)->done = std::move(done);
  (*wait)->view = retain(view);

  auto* for_timer = new std::shared_ptr<FlushWait>(*wait);
  (*wait)->timer = g_timeout_add_full(
      G_PRIORITY_DEFAULT, limit_ms + kNativeMarginMs,
      [](gpointer data) {
        auto& state = *static_cast<std::shared_ptr<FlushWait>*>(data);
        state->timer = 0;
        g_cancellable_cancel(state->cancel.get());
        state->finish();
        return G_SOURCE_REMOVE;
      },
      for_timer, [](gpointer data) { delete static_cast<std::shared_ptr<FlushWait>*>(data); });

  GVariantDict args;
  g_variant_dict_init(&args, nullptr);
  g_variant_dict_insert(&args, "limit", "u", limit_ms);
  webkit_web_view_call_async_javascript_function(
      view, kFlushScript, -1, g_variant_dict_end(&args), nullptr, nullptr, (*wait)->cancel.get(),
      [](GObject* source, GAsyncResult* result, gpointer data) {
        std::unique_ptr<std::shared_ptr<FlushWait>> state(static_cast<std::shared_ptr<FlushWait>*>(data));
        GError* error = nullptr;
        JSCValue* value = webkit_web_view_call_async_javascript_function_finish(
            WEBKIT_WEB_VIEW(source), result, &error);
        if (value) g_object_unref(value);
        if (error) g_error_free(error);
        (*state)->finish();
      },
      wait);
}

}  // namespace quillon::shell
