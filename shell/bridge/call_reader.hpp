#pragma once
#include <functional>
#include <optional>
#include <string>

#include "bridge/ipc_envelope.hpp"

namespace quillon::shell {

// Parses call bodies on a thread of its own, one at a time in the order they came, so a large
// body never holds up the window; each result comes back on the main context.
struct ReadCall {
  std::optional<IpcEnvelope> call;
  // Nested past the limit: never parsed, and answered with the limit.
  bool too_deep = false;
};
using CallRead = std::function<void(ReadCall)>;
void read_call(std::string body, CallRead done);

}  // namespace quillon::shell
