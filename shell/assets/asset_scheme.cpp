#include "assets/asset_scheme.hpp"

#include <string>

#include "assets/asset_resolver.hpp"
#include "common/shell_protocol.hpp"

namespace quillon::shell {

namespace {
void on_asset_request(WebKitURISchemeRequest* request, gpointer data) {
  const auto* assets = static_cast<const config::Assets*>(data);
  AssetReply reply = resolve_asset(webkit_uri_scheme_request_get_uri(request), lookup_in(*assets));
  // Only the app origin may read the assets; no wildcard.
  std::string_view allow = reply.status == 200 ? protocol::kAppOrigin : std::string_view{};
  finish_scheme_request(request, reply.status, reply.content_type, std::move(reply.body), allow);
}
}  // namespace

void install_asset_scheme(WebKitWebContext* context, const config::Assets& assets) {
  const std::string scheme(protocol::kAppScheme);
  webkit_web_context_register_uri_scheme(context, scheme.c_str(), on_asset_request,
                                         const_cast<config::Assets*>(&assets), nullptr);
  WebKitSecurityManager* security = webkit_web_context_get_security_manager(context);
  // Secure and CORS-enabled like https; never "local", which would block the module script.
  webkit_security_manager_register_uri_scheme_as_secure(security, scheme.c_str());
  webkit_security_manager_register_uri_scheme_as_cors_enabled(security, scheme.c_str());
}

}  // namespace quillon::shell
