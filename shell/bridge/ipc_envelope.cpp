/*
 * Reads and writes the bridge's JSON messages. nesting_within scans for bracket depth before any
 * parse, parse_ipc_envelope turns a body into command, key and either JSON args or base64-decoded
 * bytes, and encode_ipc_reply writes the answer the page settles its promise from.
 */
#include "bridge/ipc_envelope.hpp"

#include <glib.h>

#include "common/shell_protocol.hpp"

namespace quillon::shell {

namespace {
std::optional<CommandBytes> decode_base64(const std::string& text) {
  // Any character outside the base64 alphabet and "=" rejects the whole text before it reaches the
  // decoder.
  for (char c : text)
    if (!g_ascii_isalnum(c) && c != '+' && c != '/' && c != '=') return std::nullopt;
  gsize length = 0;
  guchar* raw = g_base64_decode(text.c_str(), &length);
  CommandBytes bytes(raw, raw + length);
  g_free(raw);
  return bytes;
}
}  // namespace

// Brackets inside JSON strings are ignored, with backslash escapes followed, so "[\"[[\"]" reaches
// depth 1 only.
bool nesting_within(std::string_view body, std::size_t deepest) {
  std::size_t depth = 0;
  bool in_text = false;
  bool escaped = false;
  for (char c : body) {
    if (in_text) {
      if (escaped) escaped = false;
      else if (c == '\\') escaped = true;
      else if (c == '"') in_text = false;
    } else if (c == '"') {
      in_text = true;
    } else if (c == '[' || c == '{') {
      // Fails as soon as a level passes the limit: with `deepest` 2, "[[[" fails at the third "["
      // without scanning further.
      if (++depth > deepest) return false;
    } else if ((c == ']' || c == '}') && depth > 0) {
      // A closer at depth 0 is ignored rather than driving the count below zero.
      --depth;
    }
  }
  return true;
}

std::optional<IpcEnvelope> parse_ipc_envelope(std::string_view body) {
  // The parser builds every level it meets; a body of brackets alone would keep it busy for long.
  if (!nesting_within(body, protocol::kDeepestCallNesting)) return std::nullopt;
  // Parsed without exceptions: malformed text yields a discarded value, which is not an object and
  // so gives nothing.
  nlohmann::json parsed = nlohmann::json::parse(body, nullptr, false);
  if (!parsed.is_object()) return std::nullopt;
  auto cmd = parsed.find("cmd");
  auto key = parsed.find("key");
  if (cmd == parsed.end() || !cmd->is_string() || key == parsed.end() || !key->is_string())
    return std::nullopt;
  IpcEnvelope envelope{cmd->get<std::string>(), key->get<std::string>(), nlohmann::json::object()};
  // "bytes" wins when both it and "args" are present; with neither, args stays an empty object.
  if (auto bytes = parsed.find("bytes"); bytes != parsed.end()) {
    if (!bytes->is_string()) return std::nullopt;
    auto decoded = decode_base64(bytes->get<std::string>());
    if (!decoded) return std::nullopt;
    envelope.args = std::move(*decoded);
  } else if (auto args = parsed.find("args"); args != parsed.end()) {
    envelope.args = std::move(*args);
  }
  return envelope;
}

std::string encode_ipc_reply(const CommandAnswer& answer) {
  // Invalid UTF-8 in the value is replaced during the dump instead of raising an exception.
  return nlohmann::json{{"ok", answer.ok}, {"value", answer.value}}.dump(
      -1, ' ', false, nlohmann::json::error_handler_t::replace);
}

}  // namespace quillon::shell
