#include "config/app_origin.hpp"

#include <variant>

#include "config/app_constants.hpp"
#include "config/web_address.hpp"

namespace quillon::config {

bool is_app_origin(std::string_view address) {
  const auto parsed = parse_web_address(address);
  const auto* url = std::get_if<WebAddress>(&parsed);
  // Credentials in the authority never occur in the app's own addresses; refuse rather than trust.
  return url != nullptr && url->scheme == kAppOriginScheme && url->host == kAppOriginHost &&
         !url->port && !url->userinfo;
}

}  // namespace quillon::config
