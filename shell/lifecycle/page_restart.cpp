#include "lifecycle/page_restart.hpp"

#include <cstdio>
#include <deque>
#include <string>

#include "common/shell_texts.hpp"
#include "lifecycle/launch_guard.hpp"

namespace quillon::shell {

namespace {
// A page that ends again each time it is loaded is not loaded forever.
constexpr std::size_t kRestartsPerWindow = 3;
constexpr gint64 kRestartWindowUs = 60 * G_USEC_PER_SEC;

struct Restarts {
  PageNotices& notices;
  std::function<bool()> quitting;
  std::deque<gint64> recent;
};

std::string_view reason_text(WebKitWebProcessTerminationReason reason) {
  switch (reason) {
    case WEBKIT_WEB_PROCESS_CRASHED: return texts::kPageCrashed;
    case WEBKIT_WEB_PROCESS_EXCEEDED_MEMORY_LIMIT: return texts::kPageOutOfMemory;
    default: return texts::kPageTerminated;
  }
}

void say(const std::string& line) { std::fprintf(stderr, "%s\n", line.c_str()); }

constexpr const char* kGivenUpKey = "quillon-page-given-up";
// Light on the window's dark start background.
constexpr const char* kLineColour = "#e5e5e5";

// The window shows one line where the page's last picture was; the view stays in the window,
// hidden, so it still goes with it.
void show_given_up(WebKitWebView* view) {
  g_object_set_data(G_OBJECT(view), kGivenUpKey, GINT_TO_POINTER(1));
  GtkWidget* window = gtk_widget_get_parent(GTK_WIDGET(view));
  if (!GTK_IS_WINDOW(window)) return;
  g_object_ref(view);
  gtk_container_remove(GTK_CONTAINER(window), GTK_WIDGET(view));
  GtkWidget* box = gtk_box_new(GTK_ORIENTATION_VERTICAL, 0);
  GtkWidget* line = gtk_label_new(nullptr);
  const std::string text(texts::kPageGivenUpLine);
  gchar* markup = g_markup_printf_escaped("<span foreground=\"%s\">%s</span>", kLineColour, text.c_str());
  gtk_label_set_markup(GTK_LABEL(line), markup);
  g_free(markup);
  gtk_box_pack_start(GTK_BOX(box), line, TRUE, TRUE, 0);
  gtk_widget_set_no_show_all(GTK_WIDGET(view), TRUE);
  gtk_widget_hide(GTK_WIDGET(view));
  gtk_box_pack_start(GTK_BOX(box), GTK_WIDGET(view), FALSE, FALSE, 0);
  g_object_unref(view);
  gtk_container_add(GTK_CONTAINER(window), box);
  gtk_widget_show_all(box);
}

void on_terminated(WebKitWebView* view, WebKitWebProcessTerminationReason reason, Restarts* restarts) {
  // Closing: the quit says itself whether the page's writes were made.
  if (restarts->quitting()) return;
  const std::string ended = std::string(texts::kPageProcessEnded) + std::string(reason_text(reason));
  const gint64 now = g_get_monotonic_time();
  while (!restarts->recent.empty() && now - restarts->recent.front() > kRestartWindowUs) restarts->recent.pop_front();
  if (restarts->recent.size() >= kRestartsPerWindow) {
    say(ended + std::string(texts::kPageNotRestarted));
    show_given_up(view);
    return;
  }
  restarts->recent.push_back(now);
  say(ended + std::string(texts::kPageRestarting));
  restarts->notices.add(std::string(texts::kPageRestartedNotice));
  // A process that ends as it starts is ended once more through the engine, which then reports
  // it here like any other.
  guard_launches([view] { webkit_web_view_reload(view); }, [view] { webkit_web_view_terminate_web_process(view); });
}
}  // namespace

bool page_given_up(WebKitWebView* view) { return g_object_get_data(G_OBJECT(view), kGivenUpKey) != nullptr; }

void restart_ended_pages(WebKitWebView* view, PageNotices& notices, std::function<bool()> quitting) {
  g_signal_connect_data(view, "web-process-terminated", G_CALLBACK(on_terminated),
                        new Restarts{notices, std::move(quitting), {}},
                        [](gpointer data, GClosure*) { delete static_cast<Restarts*>(data); },
                        GConnectFlags{});
}

}  // namespace quillon::shell
