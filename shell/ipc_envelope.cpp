/*
 * Reads a JSON message body into a command name, a key and its arguments, and writes a command's
 * answer back as JSON with "ok" and "value".
 */
#include "ipc_envelope.hpp"

#include <glib.h>

namespace quillon::shell {

namespace {
std::optional<CommandBytes> decode_base64(const std::string& text) {
  // Anything outside the base64 alphabet and padding rejects the whole envelope before GLib
  // decodes it.
  for (char c : text)
    if (!g_ascii_isalnum(c) && c != '+' && c != '/' && c != '=') return std::nullopt;
  gsize length = 0;
  guchar* raw = g_base64_decode(text.c_str(), &length);
  CommandBytes bytes(raw, raw + length);
  g_free(raw);
  return bytes;
}
}  // namespace

std::optional<IpcEnvelope> parse_ipc_envelope(std::string_view body) {
  nlohmann::json parsed = nlohmann::json::parse(body, nullptr, false);
  if (!parsed.is_object()) return std::nullopt;
  auto cmd = parsed.find("cmd");
  auto key = parsed.find("key");
  if (cmd == parsed.end() || !cmd->is_string() || key == parsed.end() || !key->is_string())
    return std::nullopt;
  IpcEnvelope envelope{cmd->get<std::string>(), key->get<std::string>(), nlohmann::json::object()};
  // When present, "bytes" must be a valid base64 string and wins over "args". Otherwise "args" may
  // be any JSON value, and without it the arguments stay an empty object.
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
  return nlohmann::json{{"ok", answer.ok}, {"value", answer.value}}.dump(
      -1, ' ', false, nlohmann::json::error_handler_t::replace);
}

}  // namespace quillon::shell
