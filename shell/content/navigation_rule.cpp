#include "content/navigation_rule.hpp"

#include <glib.h>

#include <string>

#include "common/shell_protocol.hpp"
#include "config/app_constants.hpp"

namespace quillon::shell {

namespace {
// Whether the engine gives the document at `address` the app origin, the app's object addresses
// (its exports) included. The engine writes the scheme in lower case but keeps the host as it
// was written, and leaves a user name and the host's case out of the origin: a page at
// "quillon://User@LOCALHOST/" is the app's own, bridge and all. A scan, not an address reader:
// GLib's decodes a percent-encoded host, which the engine's origin does not, and the WHATWG one is
// the commands'.
bool engine_gives_app_origin(std::string_view address) {
  constexpr std::string_view object = "blob:";
  if (address.starts_with(object)) address.remove_prefix(object.size());
  const std::string prefix = std::string(protocol::kAppScheme) + "://";
  if (!address.starts_with(prefix)) return false;
  address.remove_prefix(prefix.size());
  std::string_view host = address.substr(0, address.find_first_of("/?#"));
  if (const std::size_t at = host.rfind('@'); at != std::string_view::npos) host.remove_prefix(at + 1);
  return host.size() == config::kAppOriginHost.size() &&
         g_ascii_strncasecmp(host.data(), config::kAppOriginHost.data(), host.size()) == 0;
}
}  // namespace

bool page_may_navigate(std::string_view current, std::string_view target, bool link_clicked,
                       bool by_user) {
  if (current == target) return true;
  const bool from_app = engine_gives_app_origin(current);
  const bool to_app = engine_gives_app_origin(target);
  return from_app == to_app || (from_app && link_clicked && by_user);
}

}  // namespace quillon::shell
