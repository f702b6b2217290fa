#pragma once
#include <optional>
#include <string>
#include <string_view>

namespace quillon::shell {

// The type named by the bytes' leading signature, if any.
std::optional<std::string> sniff_content_type(std::string_view bytes);

// The type for the text after the path's last "." (exact case); "text/html" when unknown.
std::string content_type_by_extension(std::string_view path);

// ".svg" by extension; otherwise sniffed unless that finds nothing or plain text.
std::string content_type_for(std::string_view requested_path, std::string_view bytes);

}  // namespace quillon::shell
