/*
 * Helpers for WebKitGTK custom-scheme requests. They finish a request with a whole body and its
 * headers, read the stamped Origin, and read a request body under a byte cap.
 */
#include "common/webkit_compat.hpp"

#include <libsoup/soup.h>

#include "common/gobject_ptr.hpp"

namespace quillon::shell {

void finish_scheme_request(WebKitURISchemeRequest* request, int status, std::string_view mime,
                           std::string body, std::string_view allow_origin) {
  // The body moves to the heap and belongs to the GBytes, whose free function deletes it once the
  // stream and response drop their references.
  auto* owned = new std::string(std::move(body));
  GBytesPtr bytes(g_bytes_new_with_free_func(owned->data(), owned->size(),
                                             [](gpointer p) { delete static_cast<std::string*>(p); },
                                             owned));
  auto stream = adopt(g_memory_input_stream_new_from_bytes(bytes.get()));
  auto response = adopt(webkit_uri_scheme_response_new(stream.get(), g_bytes_get_size(bytes.get())));
  const std::string type(mime);
  webkit_uri_scheme_response_set_status(response.get(), static_cast<guint>(status), nullptr);
  webkit_uri_scheme_response_set_content_type(response.get(), type.c_str());
  SoupMessageHeaders* headers = soup_message_headers_new(SOUP_MESSAGE_HEADERS_RESPONSE);
  soup_message_headers_replace(headers, "Content-Type", type.c_str());
  // An empty origin leaves out the CORS header entirely.
  if (!allow_origin.empty()) {
    const std::string origin(allow_origin);
    soup_message_headers_replace(headers, "Access-Control-Allow-Origin", origin.c_str());
  }
  webkit_uri_scheme_response_set_http_headers(response.get(), headers);  // takes the headers
  webkit_uri_scheme_request_finish_with_response(request, response.get());
}

std::string request_origin(WebKitURISchemeRequest* request) {
  SoupMessageHeaders* headers = webkit_uri_scheme_request_get_http_headers(request);
  const char* origin = headers ? soup_message_headers_get_one(headers, "Origin") : nullptr;
  return origin ? origin : "";
}

std::optional<std::string> read_request_body(WebKitURISchemeRequest* request, std::size_t limit) {
  std::string body;
  GInputStream* stream = webkit_uri_scheme_request_get_http_body(request);
  // A request without a body stream reads as an empty body, not as nothing.
  if (!stream) return body;
  // Adopted so the stream reference is released on every return path.
  GObjectPtr<GInputStream> owned = adopt(stream);
  char chunk[16384];
  for (;;) {
    // A blocking read. Zero at end of stream and a negative value on error both end the loop.
    gssize got = g_input_stream_read(stream, chunk, sizeof chunk, nullptr, nullptr);
    if (got <= 0) break;
    // The check comes before the append, so at most `limit` bytes are ever held; the first chunk
    // that would pass the limit ends reading.
    if (body.size() + static_cast<std::size_t>(got) > limit) return std::nullopt;
    body.append(chunk, static_cast<std::size_t>(got));
  }
  return body;
}

}  // namespace quillon::shell
