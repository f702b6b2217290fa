/*
 * Matches a whole text against a glob pattern; under label syntax either separator in the pattern
 * matches either separator in the text.
 */
#include "config/permissions/glob_pattern.hpp"

namespace quillon::config {
namespace {

bool is_separator(char c) { return c == '/' || c == '\\'; }

bool same_char(char pattern, char text, GlobSyntax syntax) {
  if (syntax == GlobSyntax::label && is_separator(pattern)) return is_separator(text);
  return pattern == text;
}

}  // namespace

// Greedy match with one back-track point: the last "*" seen; linear in practice.
bool GlobPattern::matches(std::string_view text) const {
  std::size_t p = 0, t = 0;
  std::size_t starAt = std::string::npos, resumeAt = 0;
  while (t < text.size()) {
    if (p < text_.size() && text_[p] == '*') {
      // A star first matches an empty run and records where to resume if later characters fail.
      starAt = p++;
      resumeAt = t;
    } else if (p < text_.size() && same_char(text_[p], text[t], syntax_)) {
      ++p;
      ++t;
    } else if (starAt != std::string::npos) {
      // On a mismatch the last star absorbs one more character: "a*c" against "abbc" retries from
      // each later "b" until "c" lines up.
      p = starAt + 1;
      t = ++resumeAt;
    } else {
      return false;
    }
  }
  while (p < text_.size() && text_[p] == '*') ++p;
  return p == text_.size();
}

}  // namespace quillon::config
