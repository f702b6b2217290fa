#pragma once
#include <functional>

namespace quillon::shell {

// The engine's process launcher learns a new page process's id from a message the process sends
// once it runs; a process that ends before sending it (killed as it starts) makes the launcher
// abort the whole program. The launch sockets the engine opens in `start` are watched ahead of
// the engine: one whose process ended unheard is given a socket that never answers, so the engine
// waits on it instead of aborting, and `ended_unheard` runs to bring the page back another way.
void guard_launches(const std::function<void()>& start, std::function<void()> ended_unheard);

}  // namespace quillon::shell
