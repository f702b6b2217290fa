#pragma once
// Absolute web addresses, parsed by GLib's RFC 3986 parser. Not the WHATWG reader of the commands
// (src/whatwg_url.hpp): the configuration is compiled in and checked once, and needs no browser's form.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

namespace quillon::config {

struct WebAddress {
  std::string scheme;               // lower case
  std::string host;                 // empty for addresses without an authority
  std::optional<std::uint16_t> port;  // absent when the text names none
  std::string path;
  std::string text;                 // the address as parsed, re-serialised
  bool userinfo = false;            // whether the authority carries credentials

  bool operator==(const WebAddress&) const = default;
};

struct WebAddressError {
  std::string reason;
  std::string debug() const;
};

std::variant<WebAddress, WebAddressError> parse_web_address(std::string_view text);

}  // namespace quillon::config
