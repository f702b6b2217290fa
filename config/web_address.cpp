/*
 * Parses an address with GLib's GUri and copies its parts into a WebAddress. Each GLib-owned
 * object is held in a unique_ptr with its matching free function, so it is released on every
 * return.
 */
#include "config/web_address.hpp"

#include <glib.h>

#include <memory>

namespace quillon::config {
namespace {

struct UriUnref {
  void operator()(GUri* uri) const { g_uri_unref(uri); }
};
struct ErrorFree {
  void operator()(GError* error) const { g_error_free(error); }
};
struct GFree {
  void operator()(char* text) const { g_free(text); }
};

}  // namespace

std::string WebAddressError::debug() const { return "WebAddressError(\"" + reason + "\")"; }

std::variant<WebAddress, WebAddressError> parse_web_address(std::string_view text) {
  const std::string owned(text);
  // A NUL byte is refused up front because c_str() would end the text there before GLib saw the
  // rest.
  if (owned.find('\0') != std::string::npos) return WebAddressError{"address holds a NUL byte"};
  GError* rawError = nullptr;
  std::unique_ptr<GUri, UriUnref> uri(g_uri_parse(owned.c_str(), G_URI_FLAGS_NONE, &rawError));
  std::unique_ptr<GError, ErrorFree> error(rawError);
  if (!uri) return WebAddressError{error ? error->message : "invalid address"};

  WebAddress out;
  out.scheme = g_uri_get_scheme(uri.get());
  if (const char* host = g_uri_get_host(uri.get())) out.host = host;
  // GLib reports -1 when the address names no port, which leaves port absent.
  if (const int port = g_uri_get_port(uri.get()); port >= 0) {
    out.port = static_cast<std::uint16_t>(port);
  }
  out.path = g_uri_get_path(uri.get());
  std::unique_ptr<char, GFree> serialised(g_uri_to_string(uri.get()));
  out.text = serialised.get();
  if (g_uri_get_userinfo(uri.get()) != nullptr) out.userinfo = true;
  return out;
}

}  // namespace quillon::config
