#pragma once
#include <functional>

#include "command.hpp"

namespace quillon::shell {

// Takes an own-command call (true) or declines it untouched (false).
using OwnCommandHandler = std::function<bool(CommandRequest&&)>;

// The shell's default: accepts nothing.
inline bool decline_every_command(CommandRequest&&) { return false; }

}  // namespace quillon::shell
