#pragma once
#include <functional>

namespace quillon::shell {

// SIGTERM, SIGINT and SIGHUP (logout, shutdown, a terminal's Ctrl+C or hang-up) ask the program
// to quit the way closing its window does, on the main loop.
void on_quit_signals(std::function<void()> quit);

}  // namespace quillon::shell
