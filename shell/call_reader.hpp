#pragma once
#include <functional>
#include <optional>
#include <string>

#include "ipc_envelope.hpp"

namespace quillon::shell {

// Parses call bodies on a thread of its own, one at a time in the order they came, so a large
// body never holds up the window; each result comes back on the main context.
using CallRead = std::function<void(std::optional<IpcEnvelope>)>;
void read_call(std::string body, CallRead done);

}  // namespace quillon::shell
