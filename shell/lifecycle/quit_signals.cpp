#include "lifecycle/quit_signals.hpp"

#include <glib-unix.h>

#include <csignal>

namespace quillon::shell {

void on_quit_signals(std::function<void()> quit) {
  // Lives for the whole run, as the handlers do.
  auto* handler = new std::function<void()>(std::move(quit));
  for (int signal : {SIGTERM, SIGINT, SIGHUP}) {
    g_unix_signal_add(
        signal,
        [](gpointer data) -> gboolean {
          (*static_cast<std::function<void()>*>(data))();
          return G_SOURCE_CONTINUE;
        },
        handler);
  }
}

}  // namespace quillon::shell
