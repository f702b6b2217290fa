#pragma once
// WebKitGTK 4.1 in one place, with the helpers its quirks call for.
#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <optional>
#include <string>
#include <string_view>

namespace quillon::shell {

// A whole-body reply to a custom-scheme request. The engine wants the bare MIME type in the
// response and reads the header too, so both are set.
void finish_scheme_request(WebKitURISchemeRequest* request, int status, std::string_view mime,
                           std::string body, std::string_view allow_origin);

// The calling document's origin, as the engine stamps it on every cross-scheme POST; a page
// cannot forge it. Empty when there is none.
std::string request_origin(WebKitURISchemeRequest* request);

// The request's body as sent, or nothing once it holds more than `limit` bytes: the rest is
// never read.
std::optional<std::string> read_request_body(WebKitURISchemeRequest* request, std::size_t limit);

}  // namespace quillon::shell
