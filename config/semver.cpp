/*
 * Parses semantic version text in one left-to-right pass over a Reader cursor: three dot-separated
 * numbers, then an optional pre-release after '-' and build metadata after '+', refusing anything
 * left over. Each helper advances the cursor and returns either its value or a SemVerError naming
 * what was being read, and parse_semver stops at the first error. to_string rebuilds the text from
 * the fields.
 */
#include "config/semver.hpp"

#include <limits>
#include <optional>

namespace quillon::config {
namespace {

bool is_digit(char c) { return c >= '0' && c <= '9'; }
bool is_ident_char(char c) {
  return is_digit(c) || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '-';
}

struct Reader {
  std::string_view text;
  std::size_t at = 0;
  bool done() const { return at >= text.size(); }
  char peek() const { return text[at]; }
};

std::variant<std::uint64_t, SemVerError> read_number(Reader& r, std::string_view what) {
  if (r.done()) return SemVerError{"unexpected end of input while parsing " + std::string(what)};
  if (!is_digit(r.peek())) {
    return SemVerError{"unexpected character '" + std::string(1, r.peek()) + "' while parsing " +
                       std::string(what)};
  }
  const std::size_t start = r.at;
  std::uint64_t value = 0;
  while (!r.done() && is_digit(r.peek())) {
    const std::uint64_t digit = static_cast<std::uint64_t>(r.peek() - '0');
    // Overflow is checked before multiplying: value*10+digit fits only if value ≤ (max−digit)/10,
    // so with digit 6 value may be at most 1844674407370955160.
    if (value > (std::numeric_limits<std::uint64_t>::max() - digit) / 10) {
      return SemVerError{std::string(what) + " exceeds the largest unsigned 64-bit value"};
    }
    value = value * 10 + digit;
    ++r.at;
  }
  // Leading zeros are judged after the whole run is read, so "0" passes but "01" fails.
  if (r.at - start > 1 && r.text[start] == '0') {
    return SemVerError{"invalid leading zero in " + std::string(what)};
  }
  return value;
}

std::optional<SemVerError> expect_dot(Reader& r, std::string_view before) {
  if (r.done()) return SemVerError{"unexpected end of input while parsing " + std::string(before)};
  if (r.peek() != '.') {
    return SemVerError{"unexpected character '" + std::string(1, r.peek()) + "' after " +
                       std::string(before)};
  }
  ++r.at;
  return std::nullopt;
}

// Dot-separated identifiers up to `stop` or the end; numeric pre-release identifiers take no
// leading zero.
std::variant<std::string, SemVerError> read_identifiers(Reader& r, char stop, bool numericRule,
                                                        std::string_view what) {
  const std::size_t start = r.at;
  while (true) {
    const std::size_t identStart = r.at;
    bool allDigits = true;
    // Scanning stops at any non-identifier character, which includes '.', '+' and the end of the
    // text.
    while (!r.done() && is_ident_char(r.peek())) {
      allDigits = allDigits && is_digit(r.peek());
      ++r.at;
    }
    if (r.at == identStart) return SemVerError{"empty identifier segment in " + std::string(what)};
    // Only pre-release applies numericRule: "01" fails there, while build metadata accepts it and
    // mixed identifiers like "0a" pass either way.
    if (numericRule && allDigits && r.at - identStart > 1 && r.text[identStart] == '0') {
      return SemVerError{"invalid leading zero in " + std::string(what) + " identifier"};
    }
    // With stop '\0' the build part runs to the end; the pre-release part stops at '+' without
    // consuming it, so parse_semver can then read build metadata.
    if (r.done() || (stop != '\0' && r.peek() == stop)) break;
    if (r.peek() != '.') {
      return SemVerError{"unexpected character '" + std::string(1, r.peek()) + "' in " +
                         std::string(what)};
    }
    ++r.at;
  }
  // The returned text excludes the leading '-' or '+', which the caller consumed.
  return std::string(r.text.substr(start, r.at - start));
}

}  // namespace

std::string SemVer::to_string() const {
  std::string out = std::to_string(major) + "." + std::to_string(minor) + "." + std::to_string(patch);
  if (!pre.empty()) out += "-" + pre;
  if (!build.empty()) out += "+" + build;
  return out;
}

std::string SemVerError::debug() const { return "SemVerError(\"" + reason + "\")"; }

std::variant<SemVer, SemVerError> parse_semver(std::string_view text) {
  if (text.empty()) return SemVerError{"empty text, expected a semantic version"};
  Reader r{text};
  SemVer v;
  const std::string_view parts[] = {"major version number", "minor version number",
                                    "patch version number"};
  std::uint64_t* fields[] = {&v.major, &v.minor, &v.patch};
  for (int i = 0; i < 3; ++i) {
    if (i > 0) {
      if (auto err = expect_dot(r, parts[i - 1])) return *err;
    }
    auto n = read_number(r, parts[i]);
    if (auto* err = std::get_if<SemVerError>(&n)) return *err;
    *fields[i] = std::get<std::uint64_t>(n);
  }
  // Pre-release is only looked for before build metadata, so in "1.2.3+b-c" the text "b-c" is all
  // build metadata.
  if (!r.done() && r.peek() == '-') {
    ++r.at;
    auto pre = read_identifiers(r, '+', true, "pre-release");
    if (auto* err = std::get_if<SemVerError>(&pre)) return *err;
    v.pre = std::get<std::string>(pre);
  }
  if (!r.done() && r.peek() == '+') {
    ++r.at;
    auto build = read_identifiers(r, '\0', false, "build metadata");
    if (auto* err = std::get_if<SemVerError>(&build)) return *err;
    v.build = std::get<std::string>(build);
  }
  if (!r.done()) {
    return SemVerError{"unexpected character '" + std::string(1, r.peek()) +
                       "' after patch version number"};
  }
  return v;
}

}  // namespace quillon::config
