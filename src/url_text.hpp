#pragma once
// Character classes and percent-encoding of web addresses.

#include <string>
#include <string_view>

namespace quillon::url_text {

inline bool is_alpha(int c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
inline bool is_digit(int c) { return c >= '0' && c <= '9'; }
inline bool is_hex(int c) { return is_digit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }
inline int hex_value(int c) { return is_digit(c) ? c - '0' : (c | 0x20) - 'a' + 10; }
inline char lower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c + 32) : c; }

// Which characters each part of an address escapes; bytes outside printable ASCII always are.
enum class EncodeSet { c0, fragment, query, special_query, path, userinfo };

void append_encoded(std::string& out, char ch, EncodeSet set);
std::string encode(std::string_view text, EncodeSet set);

}  // namespace quillon::url_text

namespace quillon {

// Each "%" with two hex digits becomes its byte; anything else stays as it is.
std::string percent_decode(std::string_view text);

}  // namespace quillon
