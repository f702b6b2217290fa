/*
 * Parses a web address string into a WebAddress, optionally resolved against a base, and turns a
 * WebAddress back into text. parse_web_address trims the input, then Parser::run feeds it to step
 * one character at a time, followed by an end marker. step is a state machine keyed by State, and
 * it may move the position back so that the next state rereads a character. Host text goes to
 * parse_host, which handles IPv6, opaque hosts, IPv4 and domains separately. Every stored part is
 * percent-encoded as it is gathered, and serialise rebuilds the string for href and
 * href_without_credentials.
 */
#include "web_address.hpp"

#include <glib.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <memory>

namespace quillon {
namespace {

// End-of-input marker returned by the position readers; it is negative, so it never equals a byte,
// which those readers return as 0 to 255.
constexpr int eof = -1;

struct SpecialScheme {
  std::string_view name;
  int default_port;  // -1: none
};
// special() is true for exactly these six names. Such addresses treat a backslash like a slash,
// also encode an apostrophe in queries, and drop a port equal to the listed default. The -1 of
// file never matches a parsed port.
constexpr std::array<SpecialScheme, 6> special_schemes = {{
    {"ftp", 21}, {"file", -1}, {"http", 80}, {"https", 443}, {"ws", 80}, {"wss", 443}}};

// Linear scan of the six entries; any other scheme gives nullptr.
const SpecialScheme* find_special(std::string_view scheme) {
  for (const auto& s : special_schemes)
    if (s.name == scheme) return &s;
  return nullptr;
}

bool is_alpha(int c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool is_digit(int c) { return c >= '0' && c <= '9'; }
bool is_hex(int c) { return is_digit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }
int hex_value(int c) { return is_digit(c) ? c - '0' : (c | 0x20) - 'a' + 10; }
char lower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c + 32) : c; }

enum class EncodeSet { c0, fragment, query, special_query, path, userinfo };

// Bytes below space or above tilde (controls, DEL and every non-ASCII byte) are escaped whatever
// the set; c0 escapes nothing more.
bool in_set(unsigned char c, EncodeSet set) {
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

// Appends ch unchanged, or as % and two upper-case hex digits of its unsigned value: a space
// becomes %20 and byte 0xE9 becomes %E9.
void append_encoded(std::string& out, char ch, EncodeSet set) {
  auto c = static_cast<unsigned char>(ch);
  if (!in_set(c, set)) {
    out += ch;
    return;
  }
  static constexpr char digits[] = "0123456789ABCDEF";
  out += '%';
  out += digits[c >> 4];
  out += digits[c & 15];
}

std::string encode(std::string_view text, EncodeSet set) {
  std::string out;
  for (char c : text) append_encoded(out, c, set);
  return out;
}

// --- hosts -------------------------------------------------------------------------------

std::optional<std::uint64_t> parse_ipv4_number(std::string_view text) {
  // Reads one dotted part. A 0x or 0X prefix means hex; any other leading 0 on a part of two or
  // more characters means octal; otherwise it is decimal. "0x" alone yields 0, and "08" fails
  // because 8 is not an octal digit.
  if (text.empty()) return std::nullopt;
  int radix = 10;
  if (text.size() >= 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
    radix = 16;
    text.remove_prefix(2);
  } else if (text.size() >= 2 && text[0] == '0') {
    radix = 8;
    text.remove_prefix(1);
  }
  std::uint64_t value = 0;
  for (char c : text) {
    int digit = radix == 16 ? (is_hex(c) ? hex_value(c) : -1) : (is_digit(c) ? c - '0' : -1);
    if (digit < 0 || digit >= radix) return std::nullopt;
    // Clamping at 2^40 keeps the value above any legal part without overflowing, so the range
    // checks in parse_ipv4 still reject it.
    value = std::min<std::uint64_t>(value * radix + digit, std::uint64_t{1} << 40);  // stays "too big"
  }
  return value;
}

// Splits at every dot and keeps empty parts: "a..b." gives a, empty, b, empty. At least one part
// is always pushed, so callers may use back().
std::vector<std::string_view> split_dots(std::string_view text) {
  std::vector<std::string_view> parts;
  std::size_t start = 0;
  for (;;) {
    auto dot = text.find('.', start);
    parts.push_back(text.substr(start, dot == std::string_view::npos ? dot : dot - start));
    if (dot == std::string_view::npos) return parts;
    start = dot + 1;
  }
}

// Decides whether a domain must be read as IPv4. One trailing empty part (a final dot) is ignored.
// The last part then counts if it is all digits or parses as a hex or octal number: "example.com"
// fails, while "1.2.3.4." and "x.0x10" pass.
bool ends_in_number(std::string_view host) {
  auto parts = split_dots(host);
  if (parts.back().empty()) {
    if (parts.size() == 1) return false;
    parts.pop_back();
  }
  std::string_view last = parts.back();
  if (!last.empty() && std::all_of(last.begin(), last.end(), is_digit)) return true;
  return parse_ipv4_number(last).has_value();
}

std::optional<std::string> parse_ipv4(std::string_view host) {
  auto parts = split_dots(host);
  if (parts.back().empty() && parts.size() > 1) parts.pop_back();
  if (parts.size() > 4) return std::nullopt;
  std::vector<std::uint64_t> numbers;
  for (auto part : parts) {
    auto n = parse_ipv4_number(part);
    if (!n) return std::nullopt;
    numbers.push_back(*n);
  }
  // Every part but the last must fit in one byte.
  for (std::size_t i = 0; i + 1 < numbers.size(); ++i)
    if (numbers[i] > 255) return std::nullopt;
  if (numbers.back() >= (std::uint64_t{1} << (8 * (5 - numbers.size())))) return std::nullopt;
  std::uint64_t address = numbers.back();
  // Part i lands in the high bytes, shifted left by 8*(3-i) bits.
  for (std::size_t i = 0; i + 1 < numbers.size(); ++i) address += numbers[i] << (8 * (3 - i));
  return std::to_string(address >> 24) + "." + std::to_string((address >> 16) & 255) + "." +
         std::to_string((address >> 8) & 255) + "." + std::to_string(address & 255);
}

// Parses the text between the brackets into eight 16-bit pieces. compress records the piece index
// where "::" stood, and after the loop the pieces that followed it are moved to the end.
std::optional<std::string> parse_ipv6(std::string_view in) {
  std::array<std::uint16_t, 8> pieces{};
  int piece = 0;
  int compress = -1;
  std::size_t p = 0;
  auto at = [&](std::size_t i) { return i < in.size() ? static_cast<unsigned char>(in[i]) : eof; };
  // A leading colon must begin "::". piece and compress both become 1.
  if (at(p) == ':') {
    if (at(p + 1) != ':') return std::nullopt;
    p += 2;
    compress = ++piece;
  }
  while (at(p) != eof) {
    if (piece == 8) return std::nullopt;
    if (at(p) == ':') {
      // A second "::" is invalid.
      if (compress != -1) return std::nullopt;
      ++p;
      compress = ++piece;
      continue;
    }
    int value = 0, length = 0;
    // Up to four hex digits make one piece. A fifth digit is then neither a colon nor the end, so
    // it fails below.
    while (length < 4 && is_hex(at(p))) {
      value = value * 16 + hex_value(at(p));
      ++p;
      ++length;
    }
    // A dot means the digits just read begin an embedded IPv4 part. They are rewound over and
    // reread as decimal, which needs two free pieces, so piece may be at most 6.
    if (at(p) == '.') {
      if (length == 0) return std::nullopt;
      p -= length;
      if (piece > 6) return std::nullopt;
      int seen = 0;
      while (at(p) != eof) {
        int ipv4_piece = -1;
        if (seen > 0) {
          if (at(p) == '.' && seen < 4) ++p;
          else return std::nullopt;
        }
        if (!is_digit(at(p))) return std::nullopt;
        // Reads one decimal byte. A zero followed by another digit fails, as does any value over
        // 255.
        while (is_digit(at(p))) {
          int n = at(p) - '0';
          if (ipv4_piece == -1) ipv4_piece = n;
          else if (ipv4_piece == 0) return std::nullopt;
          else ipv4_piece = ipv4_piece * 10 + n;
          if (ipv4_piece > 255) return std::nullopt;
          ++p;
        }
        pieces[piece] = static_cast<std::uint16_t>(pieces[piece] * 0x100 + ipv4_piece);
        ++seen;
        if (seen == 2 || seen == 4) ++piece;
      }
      if (seen != 4) return std::nullopt;
      // The IPv4 part must end the input, so the piece loop stops here.
      break;
    }
    // A colon after a piece must be followed by more text, so "1:" fails.
    if (at(p) == ':') {
      ++p;
      if (at(p) == eof) return std::nullopt;
    } else if (at(p) != eof) {
      return std::nullopt;
    }
    pieces[piece++] = static_cast<std::uint16_t>(value);
  }
  // Moves the pieces parsed after "::" to the end, last first. For "1::2" the pieces are 1 and 2
  // with compress 1 and piece 2; the single swap puts 2 into piece 7 and leaves zeros between.
  if (compress != -1) {
    int swaps = piece - compress;
    piece = 7;
    while (piece != 0 && swaps > 0) {
      std::swap(pieces[piece], pieces[compress + swaps - 1]);
      --piece;
      --swaps;
    }
  } else if (piece != 8) {
    return std::nullopt;
  }
  // Serialise, compressing the first longest run of two or more zero pieces.
  int best = -1, best_len = 1;
  // best_len starts at 1, so only a run of two or more zeros is compressed. The strict > keeps the
  // first of several equally long runs.
  for (int i = 0; i < 8;) {
    int j = i;
    while (j < 8 && pieces[j] == 0) ++j;
    if (j - i > best_len) best = i, best_len = j - i;
    i = j == i ? i + 1 : j;
  }
  std::string out = "[";
  bool ignore0 = false;
  for (int i = 0; i < 8; ++i) {
    // After "::" is written, the zero pieces of the run are skipped. The run is maximal, so the
    // next nonzero piece ends the skipping.
    if (ignore0 && pieces[i] == 0) continue;
    ignore0 = false;
    if (best == i) {
      // The previous piece already wrote its trailing colon, so one more colon is enough unless
      // the run starts at piece 0. For example, 1,0,0,0,0,0,0,1 prints "[1::1]".
      out += i == 0 ? "::" : ":";
      ignore0 = true;
      continue;
    }
    char buf[8];
    // Lower-case hex without leading zeros; at most four digits plus the terminator fit in buf.
    g_snprintf(buf, sizeof buf, "%x", pieces[i]);
    out += buf;
    if (i != 7) out += ':';
  }
  return out + "]";
}

// Characters no host may contain, opaque or not: separators, brackets and a few controls.
bool forbidden_host_char(unsigned char c) {
  return c == 0 || c == '\t' || c == '\n' || c == '\r' ||
         std::string_view(" #/:<>?@[\\]^|").find(static_cast<char>(c)) != std::string_view::npos;
}
// Domains also reject every other control byte, '%' and DEL. parse_host checks this after
// percent-decoding.
bool forbidden_domain_char(unsigned char c) {
  return forbidden_host_char(c) || c < 0x20 || c == '%' || c == 0x7F;
}

// All-ASCII input is only lower-cased. Other input must be valid UTF-8 and is converted by
// g_hostname_to_ascii; a null result from it counts as failure. An empty result also fails.
std::optional<std::string> domain_to_ascii(const std::string& domain) {
  bool ascii = std::all_of(domain.begin(), domain.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
  std::string out;
  if (ascii) {
    out = domain;
    std::transform(out.begin(), out.end(), out.begin(), lower);
  } else {
    if (!g_utf8_validate(domain.data(), static_cast<gssize>(domain.size()), nullptr)) return std::nullopt;
    // The deleter is g_free, so the GLib string is freed on every return path.
    std::unique_ptr<gchar, decltype(&g_free)> converted(g_hostname_to_ascii(domain.c_str()), g_free);
    if (!converted) return std::nullopt;
    out = converted.get();
    std::transform(out.begin(), out.end(), out.begin(), lower);
  }
  if (out.empty()) return std::nullopt;
  return out;
}

// Bracketed input can only be IPv6. It must end in ']', and both brackets are stripped before
// parsing.
std::optional<std::string> parse_host(std::string_view input, bool opaque) {
  if (!input.empty() && input.front() == '[') {
    if (input.back() != ']') return std::nullopt;
    return parse_ipv6(input.substr(1, input.size() - 2));
  }
  // Hosts of non-special schemes are kept almost verbatim: a forbidden character fails, and only
  // control and non-ASCII bytes are percent-encoded.
  if (opaque) {
    for (char c : input)
      if (forbidden_host_char(static_cast<unsigned char>(c))) return std::nullopt;
    return encode(input, EncodeSet::c0);
  }
  // Domains are percent-decoded first, so "%41" ends up as "a" after lower-casing, and an encoded
  // "/" is caught by the forbidden check.
  auto ascii = domain_to_ascii(percent_decode(input));
  if (!ascii) return std::nullopt;
  for (char c : *ascii)
    if (forbidden_domain_char(static_cast<unsigned char>(c))) return std::nullopt;
  if (ends_in_number(*ascii)) return parse_ipv4(*ascii);
  return ascii;
}

// --- the parser's states -------------------------------------------------------------------

enum class State {
  scheme_start, scheme, no_scheme, special_relative_or_authority, path_or_authority, relative,
  relative_slash, special_authority_slashes, special_authority_ignore_slashes, authority, host,
  port, file, file_slash, file_host, path_start, path, opaque_path, query, fragment,
};

// Segments that mean the current directory, with the dot written plainly or percent-encoded.
bool is_single_dot(std::string_view s) {
  return s == "." || s == "%2e" || s == "%2E";
}
// Takes its argument by value so it can lower-case it; ".%2E" and "%2E%2E" therefore match too.
bool is_double_dot(std::string s) {
  std::transform(s.begin(), s.end(), s.begin(), lower);
  return s == ".." || s == ".%2e" || s == "%2e." || s == "%2e%2e";
}

// Drops the last path segment; an empty path stays empty.
void shorten_path(WebAddress& url) {
  if (!url.path.empty()) url.path.pop_back();
}

std::string clean_input(std::string_view raw) {
  auto is_c0_or_space = [](char c) { return static_cast<unsigned char>(c) <= 0x20; };
  while (!raw.empty() && is_c0_or_space(raw.front())) raw.remove_prefix(1);
  while (!raw.empty() && is_c0_or_space(raw.back())) raw.remove_suffix(1);
  std::string out;
  for (char c : raw)
    if (c != '\t' && c != '\n' && c != '\r') out += c;
  return out;
}

// One-shot parser: construct it with cleaned input and an optional base, then call run once. The
// fields hold the position, the text gathered for the current part, and the authority flags.
class Parser {
 public:
  Parser(std::string input, const WebAddress* base) : in_(std::move(input)), base_(base) {}

  std::optional<WebAddress> run();

 private:
  // Any position outside the input, including -1, reads as eof.
  int at(std::ptrdiff_t i) const {
    return i >= 0 && static_cast<std::size_t>(i) < in_.size() ? static_cast<unsigned char>(in_[i]) : eof;
  }
  // Compares the text just after the current position.
  bool remaining_starts_with(std::string_view s) const {
    return in_.compare(static_cast<std::size_t>(p_ + 1), s.size(), s) == 0;
  }
  // Reads the scheme parsed so far, so its answer changes once the scheme is set or copied from
  // the base.
  bool special() const { return find_special(url_.scheme) != nullptr; }
  // Ends a path segment or the authority; a backslash does so only for special schemes.
  bool ends_segment(int c) const {
    return c == eof || c == '/' || c == '?' || c == '#' || (special() && c == '\\');
  }
  bool step(int c);  // false: the input is no address

  std::string in_;
  const WebAddress* base_;
  WebAddress url_;
  State state_ = State::scheme_start;
  std::string buffer_;
  std::ptrdiff_t p_ = 0;
  // at_sign_seen_ and password_token_seen_ track '@' and the first ':' across every userinfo
  // flush. inside_brackets_ keeps the colons of an IPv6 host from starting a port.
  bool at_sign_seen_ = false, inside_brackets_ = false, password_token_seen_ = false;
};

// Feeds each character, then eof. If a step lowers p_ while handling eof, the next state receives
// eof again. The loop stops only once eof was handled with p_ still at or past the end. A state
// that sets p_ to -1 restarts at the first character after the ++.
std::optional<WebAddress> Parser::run() {
  for (p_ = 0;; ++p_) {
    int c = at(p_);
    if (!step(c)) return std::nullopt;
    if (c == eof && p_ >= static_cast<std::ptrdiff_t>(in_.size())) break;
  }
  return url_;
}

bool Parser::step(int c) {
  switch (state_) {
    case State::scheme_start:
      if (is_alpha(c)) {
        // Scheme characters are lower-cased as they are gathered.
        buffer_ += lower(static_cast<char>(c));
        state_ = State::scheme;
      } else {
        state_ = State::no_scheme;
        // Lowering p_ makes run's ++ hand the same character to the new state; many states below
        // do the same.
        --p_;
      }
      return true;
    case State::scheme:
      if (is_alpha(c) || is_digit(c) || c == '+' || c == '-' || c == '.') {
        buffer_ += lower(static_cast<char>(c));
      } else if (c == ':') {
        url_.scheme = std::move(buffer_);
        buffer_.clear();
        // A special scheme equal to the base's may still be relative, as in "http:foo" against an
        // http base.
        if (url_.scheme == "file") {
          state_ = State::file;
        } else if (special() && base_ && base_->scheme == url_.scheme) {
          state_ = State::special_relative_or_authority;
        } else if (special()) {
          state_ = State::special_authority_slashes;
        } else if (remaining_starts_with("/")) {
          state_ = State::path_or_authority;
          ++p_;
        } else {
          url_.opaque_path = "";
          state_ = State::opaque_path;
        }
      } else {
        // No ':' followed a valid scheme prefix, even at plain end of input, so parsing starts
        // over at position 0 as scheme-less input.
        buffer_.clear();
        state_ = State::no_scheme;
        p_ = -1;
      }
      return true;
    case State::no_scheme:
      // A scheme-less input fails without a base. Against an opaque-path base only a fragment such
      // as "#x" is allowed, and it keeps the base's path and query.
      if (!base_ || (base_->opaque_path && c != '#')) return false;
      if (base_->opaque_path) {
        url_.scheme = base_->scheme;
        url_.opaque_path = base_->opaque_path;
        url_.query = base_->query;
        url_.fragment = "";
        state_ = State::fragment;
      } else {
        // Otherwise the input is resolved against the base; file bases take the file states.
        state_ = base_->scheme != "file" ? State::relative : State::file;
        --p_;
      }
      return true;
    case State::special_relative_or_authority:
      // Two slashes after a same-scheme special prefix begin an authority; otherwise the rest is
      // relative to the base.
      if (c == '/' && at(p_ + 1) == '/') {
        state_ = State::special_authority_ignore_slashes;
        ++p_;
      } else {
        state_ = State::relative;
        --p_;
      }
      return true;
    case State::path_or_authority:
      if (c == '/') state_ = State::authority;
      else {
        state_ = State::path;
        --p_;
      }
      return true;
    case State::relative:
      url_.scheme = base_->scheme;
      // A leading slash drops the base's path; a backslash counts only for special schemes.
      if (c == '/' || (special() && c == '\\')) {
        state_ = State::relative_slash;
        return true;
      }
      // Any other input starts from a copy of the base without its fragment. At eof that copy is
      // the whole result.
      url_.username = base_->username;
      url_.password = base_->password;
      url_.host = base_->host;
      url_.port = base_->port;
      url_.path = base_->path;
      url_.query = base_->query;
      if (c == '?') {
        url_.query = "";
        state_ = State::query;
      } else if (c == '#') {
        url_.fragment = "";
        state_ = State::fragment;
      } else if (c != eof) {
        url_.query.reset();
        shorten_path(url_);
        state_ = State::path;
        --p_;
      }
      return true;
    case State::relative_slash:
      // A second slash (either kind for special schemes) starts a new authority. Otherwise the
      // path is absolute: the base authority is kept and the base path is not copied.
      if (special() && (c == '/' || c == '\\')) {
        state_ = State::special_authority_ignore_slashes;
      } else if (c == '/') {
        state_ = State::authority;
      } else {
        url_.username = base_->username;
        url_.password = base_->password;
        url_.host = base_->host;
        url_.port = base_->port;
        state_ = State::path;
        --p_;
      }
      return true;
    case State::special_authority_slashes:
      state_ = State::special_authority_ignore_slashes;
      if (c == '/' && at(p_ + 1) == '/') ++p_;
      else --p_;
      return true;
    case State::special_authority_ignore_slashes:
      if (c != '/' && c != '\\') {
        state_ = State::authority;
        --p_;
      }
      return true;
    case State::authority:
      // Each '@' flushes the gathered text into the userinfo, and an earlier '@' is put back as
      // "%40". "user:pa@ss@host" gives username user and password pa%40ss, because '%' is not in
      // the userinfo set.
      if (c == '@') {
        if (at_sign_seen_) buffer_ = "%40" + buffer_;
        at_sign_seen_ = true;
        for (char b : buffer_) {
          // Only the first ':' overall splits the user name from the password; later colons are
          // encoded into the password.
          if (b == ':' && !password_token_seen_) {
            password_token_seen_ = true;
            continue;
          }
          append_encoded(password_token_seen_ ? url_.password : url_.username, b, EncodeSet::userinfo);
        }
        buffer_.clear();
      } else if (ends_segment(c)) {
        if (at_sign_seen_ && buffer_.empty()) return false;
        p_ -= static_cast<std::ptrdiff_t>(buffer_.size()) + 1;
        buffer_.clear();
        state_ = State::host;
      } else {
        buffer_ += static_cast<char>(c);
      }
      return true;
    case State::host:
      if (c == ':' && !inside_brackets_) {
        // A port with no host before it fails.
        if (buffer_.empty()) return false;
        // Non-special schemes get the opaque host rules.
        url_.host = parse_host(buffer_, !special());
        if (!url_.host) return false;
        buffer_.clear();
        state_ = State::port;
      } else if (ends_segment(c)) {
        --p_;
        // Special schemes need a host; a non-special host may be empty.
        if (special() && buffer_.empty()) return false;
        url_.host = parse_host(buffer_, !special());
        if (!url_.host) return false;
        buffer_.clear();
        state_ = State::path_start;
      } else {
        if (c == '[') inside_brackets_ = true;
        if (c == ']') inside_brackets_ = false;
        buffer_ += static_cast<char>(c);
      }
      return true;
    case State::port:
      if (is_digit(c)) {
        buffer_ += static_cast<char>(c);
      } else if (ends_segment(c)) {
        if (!buffer_.empty()) {
          std::size_t digits = buffer_.find_first_not_of('0');
          std::string_view significant = digits == std::string::npos ? "0" : std::string_view(buffer_).substr(digits);
          if (significant.size() > 5 || std::stoul(std::string(significant)) > 65535) return false;
          auto port = static_cast<std::uint16_t>(std::stoul(std::string(significant)));
          const SpecialScheme* s = find_special(url_.scheme);
          // A port equal to the scheme's default is stored as absent; file's -1 never matches.
          if (s && s->default_port == port) url_.port.reset();
          else url_.port = port;
          buffer_.clear();
        }
        state_ = State::path_start;
        --p_;
      } else {
        return false;
      }
      return true;
    case State::file:
      // The host starts out empty. Slashes lead to the host or path states; otherwise a file base
      // supplies host, path and query in the same way as the relative state.
      url_.scheme = "file";
      url_.host = "";
      if (c == '/' || c == '\\') {
        state_ = State::file_slash;
      } else if (base_ && base_->scheme == "file") {
        url_.host = base_->host;
        url_.path = base_->path;
        url_.query = base_->query;
        if (c == '?') {
          url_.query = "";
          state_ = State::query;
        } else if (c == '#') {
          url_.fragment = "";
          state_ = State::fragment;
        } else if (c != eof) {
          url_.query.reset();
          shorten_path(url_);
          state_ = State::path;
          --p_;
        }
      } else {
        state_ = State::path;
        --p_;
      }
      return true;
    case State::file_slash:
      if (c == '/' || c == '\\') {
        state_ = State::file_host;
      } else {
        // A single slash keeps the base's host but not its path.
        if (base_ && base_->scheme == "file") url_.host = base_->host;
        state_ = State::path;
        --p_;
      }
      return true;
    case State::file_host:
      // Both slash kinds end the host here. An empty host and "localhost" both become the empty
      // host.
      if (c == eof || c == '/' || c == '\\' || c == '?' || c == '#') {
        --p_;
        if (buffer_.empty()) {
          url_.host = "";
        } else {
          url_.host = parse_host(buffer_, false);
          if (!url_.host) return false;
          if (*url_.host == "localhost") url_.host = "";
        }
        buffer_.clear();
        state_ = State::path_start;
      } else {
        buffer_ += static_cast<char>(c);
      }
      return true;
    case State::path_start:
      if (special()) {
        state_ = State::path;
        if (c != '/' && c != '\\') --p_;
      } else if (c == '?') {
        url_.query = "";
        state_ = State::query;
      } else if (c == '#') {
        url_.fragment = "";
        state_ = State::fragment;
      } else if (c != eof) {
        state_ = State::path;
        if (c != '/') --p_;
      }
      return true;
    case State::path:
      // At each segment end the buffered segment is pushed, or ".." pops one, or "." is dropped.
      // If a dot segment ends without a slash, an empty segment is pushed so the result keeps its
      // trailing slash. "/a/b/../c" gives a/c, and "/a/.." gives one empty segment, printed as
      // "/".
      if (ends_segment(c)) {
        bool slash = c == '/' || (special() && c == '\\');
        if (is_double_dot(buffer_)) {
          shorten_path(url_);
          if (!slash) url_.path.emplace_back();
        } else if (is_single_dot(buffer_)) {
          if (!slash) url_.path.emplace_back();
        } else {
          url_.path.push_back(buffer_);
        }
        buffer_.clear();
        if (c == '?') {
          url_.query = "";
          state_ = State::query;
        } else if (c == '#') {
          url_.fragment = "";
          state_ = State::fragment;
        }
      } else {
        // '%' is not in the path set, so a "%2e" typed in the input stays as typed and is still
        // recognised by the dot checks.
        append_encoded(buffer_, static_cast<char>(c), EncodeSet::path);
      }
      return true;
    case State::opaque_path:
      if (c == '?') {
        url_.query = "";
        state_ = State::query;
      } else if (c == '#') {
        url_.fragment = "";
        state_ = State::fragment;
      } else if (c != eof) {
        // Opaque paths encode only control and non-ASCII bytes.
        append_encoded(*url_.opaque_path, static_cast<char>(c), EncodeSet::c0);
      }
      return true;
    case State::query:
      if (c == '#') {
        url_.fragment = "";
        state_ = State::fragment;
      } else if (c != eof) {
        // Special schemes also encode the apostrophe.
        append_encoded(*url_.query, static_cast<char>(c), special() ? EncodeSet::special_query : EncodeSet::query);
      }
      return true;
    case State::fragment:
      // The fragment runs to the end of the input, and a '#' inside it is kept as is.
      if (c != eof) append_encoded(*url_.fragment, static_cast<char>(c), EncodeSet::fragment);
      return true;
  }
  return false;
}

// Credentials are written only when requested and when either part is non-empty; a password alone
// prints as ":pw@".
std::string serialise(const WebAddress& url, bool with_credentials) {
  std::string out = url.scheme + ":";
  if (url.host) {
    out += "//";
    if (with_credentials && (!url.username.empty() || !url.password.empty())) {
      out += url.username;
      if (!url.password.empty()) out += ":" + url.password;
      out += "@";
    }
    out += *url.host;
    // A port is present only when it differs from the scheme's default.
    if (url.port) out += ":" + std::to_string(*url.port);
  }
  if (url.opaque_path) {
    out += *url.opaque_path;
  } else {
    // A hostless path that starts with an empty segment would print as "//…" and reparse as an
    // authority, so "/." goes in front: segments "" and p print as "/.//p".
    if (!url.host && url.path.size() > 1 && url.path.front().empty()) out += "/.";
    for (const auto& segment : url.path) out += "/" + segment;
  }
  if (url.query) out += "?" + *url.query;
  if (url.fragment) out += "#" + *url.fragment;
  return out;
}

}  // namespace

bool WebAddress::special() const { return find_special(scheme) != nullptr; }

std::string WebAddress::href() const { return serialise(*this, true); }

std::string WebAddress::href_without_credentials() const { return serialise(*this, false); }

// The input is cleaned before the parser sees it. base may be null, and then only input with its
// own scheme succeeds.
std::optional<WebAddress> parse_web_address(std::string_view input, const WebAddress* base) {
  return Parser(clean_input(input), base).run();
}

// Exactly two hex digits are needed after '%': "%41" becomes "A", while "%zz" and a trailing "%4"
// are copied literally.
std::string percent_decode(std::string_view text) {
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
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
