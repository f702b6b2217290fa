#pragma once
// WebKitGTK 4.1 in one place, with the helpers its quirks call for.
#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <string>
#include <string_view>

namespace quillon::shell {

// A whole-body reply to a custom-scheme request. The engine wants the bare MIME type in the
// response and reads the header too, so both are set.
void finish_scheme_request(WebKitURISchemeRequest* request, int status, std::string_view mime,
                           std::string body, std::string_view allow_origin);

}  // namespace quillon::shell
