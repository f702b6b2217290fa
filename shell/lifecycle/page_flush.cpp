#include "lifecycle/page_flush.hpp"

#include <memory>

#include "common/gobject_ptr.hpp"

namespace quillon::shell {

namespace {
// Runs in the page's own world, where the store publishes its flush. A page without one (a
// foreign page, an older build) still gets the round trip; a flush that fails is over too.
constexpr const char* kFlushScript = R"(
  try { await window.__QUILLON_FLUSH__?.(); } catch {}
  try { await indexedDB.databases(); } catch {}
  return true;
)";
// Answered by any page whose thread still runs, however busy its writes keep it.
constexpr const char* kBeatScript = "return true;";
constexpr guint kBeatMs = 250;

struct FlushWait {
  std::function<void(bool)> done;
  GObjectPtr<GCancellable> cancel{g_cancellable_new()};
  GObjectPtr<WebKitWebView> view;
  unsigned stall_ms = 0;
  gint64 last_answer = g_get_monotonic_time();
  bool beat_out = false;
  guint timer = 0;

  void finish(bool written) {
    if (!done) return;
    if (timer) g_source_remove(timer);
    timer = 0;
    g_cancellable_cancel(cancel.get());
    auto call = std::move(done);
    done = nullptr;
    call(written);
  }
};
using Shared = std::shared_ptr<FlushWait>;

// The script's outcome: true when it ran to its end.
bool answered(GObject* source, GAsyncResult* result) {
  GError* error = nullptr;
  JSCValue* value = webkit_web_view_call_async_javascript_function_finish(WEBKIT_WEB_VIEW(source), result, &error);
  if (value) g_object_unref(value);
  if (error) g_error_free(error);
  return value != nullptr;
}

void send_beat(const Shared& wait) {
  wait->beat_out = true;
  webkit_web_view_call_async_javascript_function(
      wait->view.get(), kBeatScript, -1, nullptr, nullptr, nullptr, wait->cancel.get(),
      [](GObject* source, GAsyncResult* result, gpointer data) {
        std::unique_ptr<Shared> state(static_cast<Shared*>(data));
        const bool alive = answered(source, result);
        (*state)->beat_out = false;
        if (alive) (*state)->last_answer = g_get_monotonic_time();
      },
      new Shared(wait));
}

gboolean on_tick(gpointer data) {
  const Shared& wait = *static_cast<Shared*>(data);
  if (g_get_monotonic_time() - wait->last_answer > gint64{wait->stall_ms} * 1000) {
    wait->timer = 0;
    wait->finish(false);
    return G_SOURCE_REMOVE;
  }
  if (!wait->beat_out) send_beat(wait);
  return G_SOURCE_CONTINUE;
}
}  // namespace

void flush_page(WebKitWebView* view, unsigned stall_ms, std::function<void(bool written)> done) {
  auto wait = std::make_shared<FlushWait>();
  wait->done = std::move(done);
  wait->view = retain(view);
  wait->stall_ms = stall_ms;
  wait->timer = g_timeout_add_full(G_PRIORITY_DEFAULT, kBeatMs, on_tick, new Shared(wait),
                                   [](gpointer data) { delete static_cast<Shared*>(data); });
  webkit_web_view_call_async_javascript_function(
      view, kFlushScript, -1, nullptr, nullptr, nullptr, wait->cancel.get(),
      [](GObject* source, GAsyncResult* result, gpointer data) {
        std::unique_ptr<Shared> state(static_cast<Shared*>(data));
        (*state)->finish(answered(source, result));
      },
      new Shared(wait));
}

}  // namespace quillon::shell
