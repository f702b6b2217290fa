#pragma once
// Absolute web addresses parsed and written the way browsers do (the WHATWG URL rules), so the
// texts the page sees name an address exactly as a browser would print it. Not config's reader
// (config/web_address.hpp): GLib's RFC 3986 parser writes some addresses otherwise than a browser.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quillon {

struct WhatwgUrl {
  std::string scheme;  // lower case, without ":"
  std::string username;  // percent-encoded
  std::string password;  // percent-encoded
  std::optional<std::string> host;  // serialised; nullopt when the address has none
  std::optional<std::uint16_t> port;  // nullopt for none or the scheme's default
  std::vector<std::string> path;  // segments, unless opaque
  std::optional<std::string> opaque_path;  // "data:", "mailto:" and the like
  std::optional<std::string> query;
  std::optional<std::string> fragment;

  bool special() const;
  // The whole address, credentials included.
  std::string href() const;
  // The address with user name and password taken out: what requests and messages use.
  std::string href_without_credentials() const;
};

// nullopt when `input` is no valid address (relative to `base` when one is given).
std::optional<WhatwgUrl> parse_whatwg_url(std::string_view input, const WhatwgUrl* base = nullptr);

}  // namespace quillon
