/*
 * Reloads a web view whose page process has ended, unless the shell is quitting or the page has
 * already been restarted three times within the last minute. restart_ended_pages hangs a Restarts
 * record on the view's web-process-terminated signal, and on_terminated reads and updates it on
 * each ending. Each ending prints a line to standard error, and each reload also leaves a notice
 * for the user.
 */
#include "page_restart.hpp"

#include <cstdio>
#include <deque>
#include <string>

#include "shell_texts.hpp"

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

void on_terminated(WebKitWebView* view, WebKitWebProcessTerminationReason reason, Restarts* restarts) {
  // Closing: the quit says itself whether the page's writes were made.
  if (restarts->quitting()) return;
  const std::string ended = std::string(texts::kPageProcessEnded) + std::string(reason_text(reason));
  const gint64 now = g_get_monotonic_time();
  while (!restarts->recent.empty() && now - restarts->recent.front() > kRestartWindowUs) restarts->recent.pop_front();
  // A further ending inside the window is only reported and not recorded, and the page stays
  // ended.
  if (restarts->recent.size() >= kRestartsPerWindow) {
    say(ended + std::string(texts::kPageNotRestarted));
    return;
  }
  restarts->recent.push_back(now);
  say(ended + std::string(texts::kPageRestarting));
  restarts->notices.add(std::string(texts::kPageRestartedNotice));
  webkit_web_view_reload(view);
}
}  // namespace

void restart_ended_pages(WebKitWebView* view, PageNotices& notices, std::function<bool()> quitting) {
  // The signal connection owns the Restarts record: the destroy notifier frees it when the handler
  // is disconnected or the view goes away.
  g_signal_connect_data(view, "web-process-terminated", G_CALLBACK(on_terminated),
                        new Restarts{notices, std::move(quitting), {}},
                        [](gpointer data, GClosure*) { delete static_cast<Restarts*>(data); },
                        GConnectFlags{});
}

}  // namespace quillon::shell
