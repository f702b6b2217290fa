/*
 * Percent-encoding and decoding of URL text, one byte at a time.
 */
#include "url_text.hpp"

namespace quillon::url_text {
namespace {

bool in_set(unsigned char c, EncodeSet set) {
  // C0 controls, DEL and every non-ASCII byte are encoded in every set; each set only adds
  // printable characters.
  if (c < 0x20 || c > 0x7E) return true;
  auto any_of = [c](std::string_view chars) { return chars.find(static_cast<char>(c)) != std::string_view::npos; };
  switch (set) {
    case EncodeSet::c0: return false;
    case EncodeSet::fragment: return any_of(" \"<>`");
    case EncodeSet::query: return any_of(" \"#<>");
    case EncodeSet::special_query: return any_of(" \"#<>'");
    case EncodeSet::path: return any_of(" \"#<>?`{}");
    case EncodeSet::userinfo: return any_of(" \"#<>?`{}/:;=@[\\]^|");
  }
  return false;
}

}  // namespace

void append_encoded(std::string& out, char ch, EncodeSet set) {
  auto c = static_cast<unsigned char>(ch);
  if (!in_set(c, set)) {
    out += ch;
    return;
  }
  static constexpr char digits[] = "0123456789ABCDEF";
  out += '%';
  // High nibble then low, in upper case: byte 0xC3 becomes %C3.
  out += digits[c >> 4];
  out += digits[c & 15];
}

std::string encode(std::string_view text, EncodeSet set) {
  std::string out;
  // Each byte of a multi-byte UTF-8 character is encoded separately.
  for (char c : text) append_encoded(out, c, set);
  return out;
}

}  // namespace quillon::url_text

namespace quillon {

using url_text::hex_value;
using url_text::is_hex;

std::string percent_decode(std::string_view text) {
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    // Both hex digits must be present, so "%4" or "%zz" is copied unchanged; decoded bytes may be
    // any value, NUL included.
    if (text[i] == '%' && i + 2 < text.size() && is_hex(text[i + 1]) && is_hex(text[i + 2])) {
      out += static_cast<char>(hex_value(text[i + 1]) * 16 + hex_value(text[i + 2]));
      i += 2;
    } else {
      out += text[i];
    }
  }
  return out;
}

}  // namespace quillon
