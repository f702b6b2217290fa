/*
 * Turns a request address into asset table keys. request_path strips query, fragment, scheme and
 * authority; normalize_request_path drops one trailing slash and percent-decodes;
 * lookup_candidates lists the keys to try in order; and table_key reduces each to a rooted,
 * slash-separated form.
 */
#include "assets/asset_path.hpp"

#include "utf8_lossy.hpp"

namespace quillon::shell {

namespace {
int hex_value(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

std::string percent_decode(std::string_view s) {
  std::string out;
  out.reserve(s.size());
  for (std::size_t i = 0; i < s.size(); ++i) {
    // Two characters must follow '%', so a final "%4" is copied unchanged while "%41" becomes "A".
    if (s[i] == '%' && i + 2 < s.size()) {
      int hi = hex_value(s[i + 1]), lo = hex_value(s[i + 2]);
      if (hi >= 0 && lo >= 0) {
        out.push_back(static_cast<char>(hi * 16 + lo));
        i += 2;
        continue;
      }
    }
    out.push_back(s[i]);
  }
  return decode_utf8_lossy(out);
}
}  // namespace

std::string request_path(std::string_view uri) {
  uri = uri.substr(0, uri.find_first_of("?#"));
  std::size_t scheme_end = uri.find("://");
  if (scheme_end == std::string_view::npos) return std::string(uri);
  std::size_t path_start = uri.find('/', scheme_end + 3);
  if (path_start == std::string_view::npos) return {};
  return std::string(uri.substr(path_start));
}

std::string normalize_request_path(std::string_view raw_path) {
  if (raw_path.ends_with('/')) raw_path.remove_suffix(1);
  std::string path = percent_decode(raw_path);
  if (path.empty()) return "index.html";
  if (path.front() == '/') path.erase(0, 1);
  return path;
}

std::vector<std::string> lookup_candidates(std::string_view path) {
  std::string p(path);
  return {p, p + ".html", p + "/index.html", "index.html"};
}

std::string table_key(std::string_view candidate) {
  std::string key;
  std::size_t start = 0;
  // Using <= lets the segment after the last separator be handled; empty and "." segments are
  // dropped, so "a//./b\\c" becomes "/a/b/c".
  while (start <= candidate.size()) {
    std::size_t end = candidate.find_first_of("/\\", start);
    if (end == std::string_view::npos) end = candidate.size();
    std::string_view segment = candidate.substr(start, end - start);
    if (!segment.empty() && segment != ".") {
      key += '/';
      key += segment;
    }
    start = end + 1;
  }
  return key.empty() ? "/" : key;
}

}  // namespace quillon::shell
