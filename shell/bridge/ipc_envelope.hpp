#pragma once
#include <optional>
#include <string>
#include <string_view>

#include "command.hpp"

namespace quillon::shell {

// One call as the bridge posts it: {"cmd", "key", "args"} or {"cmd", "key", "bytes": base64}.
struct IpcEnvelope {
  std::string command;
  std::string key;
  CommandArgs args;
};

// Whether no array or object in the JSON text opens more than `deepest` levels down.
bool nesting_within(std::string_view body, std::size_t deepest);

// Nothing when the body is not such an envelope, or nests deeper than any envelope does.
std::optional<IpcEnvelope> parse_ipc_envelope(std::string_view body);

// The body the bridge settles its promise from.
std::string encode_ipc_reply(const CommandAnswer& answer);

}  // namespace quillon::shell
