/*
 * Picks a reply's content type. Fixed byte signatures are tried first, then a case-insensitive
 * check for leading HTML tags, and last the path's extension, which falls back to "text/html".
 * content_type_for combines these: ".svg" paths go by extension alone, other paths take the
 * sniffed type when there is one.
 */
#include "assets/content_type.hpp"

#include <array>
#include <cctype>
#include <utility>

namespace quillon::shell {

namespace {
struct Signature {
  std::size_t offset;
  std::string_view magic;
  std::string_view type;
};

using namespace std::string_view_literals;

// Tried in order and the first match wins; `offset` is where the magic starts, so "WEBP" is
// compared at byte 8 and "ftyp" at byte 4.
constexpr std::array kSignatures{
    Signature{0, "\x89PNG\r\n\x1a\n"sv, "image/png"sv},
    Signature{0, "\xFF\xD8\xFF"sv, "image/jpeg"sv},
    Signature{0, "GIF87a"sv, "image/gif"sv},
    Signature{0, "GIF89a"sv, "image/gif"sv},
    Signature{8, "WEBP"sv, "image/webp"sv},
    Signature{0, "\x00\x00\x01\x00"sv, "image/x-icon"sv},
    Signature{0, "BM"sv, "image/bmp"sv},
    Signature{0, "wOFF"sv, "application/font-woff"sv},
    Signature{0, "wOF2"sv, "application/font-woff"sv},
    Signature{0, "\x00\x01\x00\x00\x00"sv, "application/font-sfnt"sv},
    Signature{0, "OTTO"sv, "application/font-sfnt"sv},
    Signature{0, "%PDF"sv, "application/pdf"sv},
    Signature{0, "PK\x03\x04"sv, "application/zip"sv},
    Signature{0, "\x1F\x8B"sv, "application/gzip"sv},
    Signature{0, "\x00" "asm"sv, "application/wasm"sv},
    Signature{0, "OggS"sv, "audio/ogg"sv},
    Signature{0, "ID3"sv, "audio/mpeg"sv},
    Signature{4, "ftyp"sv, "video/mp4"sv},
};

// The tags that mark a document as HTML once leading whitespace is skipped.
constexpr std::array kHtmlOpenings{
    "<!DOCTYPE HTML"sv, "<HTML"sv, "<HEAD"sv, "<SCRIPT"sv, "<IFRAME"sv, "<H1"sv,
    "<DIV"sv, "<FONT"sv, "<TABLE"sv, "<A"sv, "<STYLE"sv, "<TITLE"sv,
    "<B"sv, "<BODY"sv, "<BR"sv, "<P"sv, "<!--"sv,
};

// Leading spaces, tabs and line breaks are skipped before any tag is compared.
bool starts_with_html_tag(std::string_view bytes) {
  std::size_t i = 0;
  while (i < bytes.size() && (bytes[i] == ' ' || bytes[i] == '\t' || bytes[i] == '\n' ||
                              bytes[i] == '\f' || bytes[i] == '\r'))
    ++i;
  std::string_view rest = bytes.substr(i);
  for (std::string_view tag : kHtmlOpenings) {
    // The tag needs at least one byte after it, because that byte is read below; a body that is
    // exactly "<!--" is not taken as HTML.
    if (rest.size() <= tag.size()) continue;
    bool same = true;
    for (std::size_t k = 0; k < tag.size() && same; ++k)
      same = std::toupper(static_cast<unsigned char>(rest[k])) == tag[k];
    if (!same) continue;
    char after = rest[tag.size()];
    // A prefix alone is not enough: "<BODY>" first meets "<B", is followed by 'O' and skipped,
    // then matches "<BODY" followed by '>'.
    if (after == ' ' || after == '>' || tag == "<!--") return true;
  }
  return false;
}

// Matched with exact case, so "CSS" is unknown and ends as "text/html".
constexpr std::array<std::pair<std::string_view, std::string_view>, 16> kExtensions{{
    {"bin", "application/octet-stream"},
    {"css", "text/css"},
    {"less", "text/css"},
    {"sass", "text/css"},
    {"styl", "text/css"},
    {"csv", "text/csv"},
    {"html", "text/html"},
    {"ico", "image/vnd.microsoft.icon"},
    {"js", "text/javascript"},
    {"mjs", "text/javascript"},
    {"json", "application/json"},
    {"jsonld", "application/ld+json"},
    {"mp4", "video/mp4"},
    {"rtf", "application/rtf"},
    {"svg", "image/svg+xml"},
    {"txt", "text/plain"},
}};
}  // namespace

std::optional<std::string> sniff_content_type(std::string_view bytes) {
  for (const Signature& s : kSignatures) {
    if (bytes.size() >= s.offset + s.magic.size() &&
        bytes.substr(s.offset, s.magic.size()) == s.magic)
      return std::string(s.type);
  }
  if (starts_with_html_tag(bytes)) return "text/html";
  return std::nullopt;
}

std::string content_type_by_extension(std::string_view path) {
  // The last dot may sit in a directory name: "dir.v2/readme" yields "v2/readme", which matches
  // nothing and gives "text/html".
  std::size_t dot = path.rfind('.');
  if (dot != std::string_view::npos) {
    std::string_view ext = path.substr(dot + 1);
    for (const auto& [name, type] : kExtensions)
      if (name == ext) return std::string(type);
  }
  return "text/html";
}

std::string content_type_for(std::string_view requested_path, std::string_view bytes) {
  // An SVG that begins with "<!--" would be sniffed as HTML, so ".svg" paths skip sniffing.
  if (requested_path.ends_with(".svg")) return content_type_by_extension(requested_path);
  // Bytes outrank the name: a ".js" path whose body begins "<!DOCTYPE HTML>" is served as
  // "text/html".
  if (auto sniffed = sniff_content_type(bytes); sniffed && *sniffed != "text/plain")
    return *sniffed;
  return content_type_by_extension(requested_path);
}

}  // namespace quillon::shell
