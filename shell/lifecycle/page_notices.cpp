/*
 * Queues lines for the user and pushes them into app-origin pages by running a script that
 * receives them as a JSON argument. Load events keep the set of views whose app page has finished
 * loading. Each add and each finished load tries a delivery, with at most one send in flight.
 * Lines leave the queue only once a page reports that it drained them.
 */
#include "lifecycle/page_notices.hpp"

#include <nlohmann/json.hpp>

#include "common/gobject_ptr.hpp"
#include "common/shell_protocol.hpp"
#include "config/app_origin.hpp"

namespace quillon::shell {

namespace {
// The texts travel as values, never as script. The page drains the list as it takes them;
// the answer says whether it did within the limit (a page still booting, or none listening).
constexpr const char* kDeliverScript = R"(
  if (location.origin !== origin) return false;
  const queue = Array.isArray(window[list]) ? window[list] : (window[list] = []);
  queue.push(...JSON.parse(notices));
  window.dispatchEvent(new CustomEvent(event));
  for (let waited = 0; queue.length > 0 && waited < limit; waited += 100)
    await new Promise((next) => setTimeout(next, 100));
  return queue.length === 0;
)";
// The page script polls every 100 ms, so this allows up to 300 polls before it answers false.
constexpr unsigned kTakeLimitMs = 30000;

struct Sending {
  PageNotices* self;
  // How many lines this send carried, so that only those are removed when the page takes them.
  std::size_t count;
};
}  // namespace

void PageNotices::add(std::string text) {
  pending_.push_back(std::move(text));
  for (WebKitWebView* view : loaded_) deliver(view);
}

void PageNotices::watch(WebKitWebView* view) {
  g_signal_connect(view, "load-changed", G_CALLBACK(on_load_changed), this);
  g_signal_connect(view, "destroy", G_CALLBACK(+[](GtkWidget* widget, PageNotices* self) {
                     // A destroyed view must leave the set, or a later add would deliver to a
                     // freed pointer.
                     self->loaded_.erase(WEBKIT_WEB_VIEW(widget));
                   }), this);
}

void PageNotices::on_load_changed(WebKitWebView* view, WebKitLoadEvent event, PageNotices* self) {
  // A new load drops the view until it finishes, so add does not send to a page mid-load.
  if (event == WEBKIT_LOAD_STARTED) self->loaded_.erase(view);
  if (event != WEBKIT_LOAD_FINISHED) return;
  const char* uri = webkit_web_view_get_uri(view);
  if (!uri || !config::is_app_origin(uri)) return;
  self->loaded_.insert(view);
  self->deliver(view);
}

void PageNotices::deliver(WebKitWebView* view) {
  // One send at a time: a second would repeat lines the first still carries, since each send takes
  // the whole queue.
  if (sending_ || pending_.empty()) return;
  const char* uri = webkit_web_view_get_uri(view);
  if (!uri || !config::is_app_origin(uri)) return;
  sending_ = true;
  GVariantDict args;
  g_variant_dict_init(&args, nullptr);
  g_variant_dict_insert(&args, "notices", "s", nlohmann::json(pending_).dump().c_str());
  g_variant_dict_insert(&args, "origin", "s", std::string(protocol::kAppOrigin).c_str());
  g_variant_dict_insert(&args, "list", "s", std::string(protocol::kNoticeList).c_str());
  g_variant_dict_insert(&args, "event", "s", std::string(protocol::kNoticeEvent).c_str());
  g_variant_dict_insert(&args, "limit", "u", kTakeLimitMs);
  webkit_web_view_call_async_javascript_function(
      view, kDeliverScript, -1, g_variant_dict_end(&args), nullptr, nullptr, nullptr,
      [](GObject* source, GAsyncResult* result, gpointer data) {
        std::unique_ptr<Sending> sending(static_cast<Sending*>(data));
        PageNotices& self = *sending->self;
        GError* error = nullptr;
        JSCValue* value = webkit_web_view_call_async_javascript_function_finish(WEBKIT_WEB_VIEW(source), result, &error);
        // A script error, a failed call or a non-boolean answer counts as not taken, and the lines
        // wait for the next load or add.
        const bool taken = value && jsc_value_is_boolean(value) && jsc_value_to_boolean(value);
        if (value) g_object_unref(value);
        if (error) g_error_free(error);
        self.sending_ = false;
        // Those added while this was under way go with the next delivery.
        if (taken) self.pending_.erase(self.pending_.begin(), self.pending_.begin() + sending->count);
        if (taken && !self.pending_.empty())
          for (WebKitWebView* view : self.loaded_) self.deliver(view);
      },
      new Sending{this, pending_.size()});
}

}  // namespace quillon::shell
