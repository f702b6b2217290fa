/*
 * Parses text into a WhatwgUrl against an optional base and serialises it back. parse_whatwg_url
 * cleans the input, and Parser::run hands each character, then an end marker, to step. step only
 * dispatches on State to one of five stage functions: scheme, relative or slashes, authority,
 * file, and path, query and fragment. The stages share the parser's position, buffer and flags, so
 * one stage can rewind or skip input before the next reads it. Hosts go through parse_host, stored
 * parts are percent-encoded through url_text, and serialise rebuilds the string from the fields.
 */
#include "whatwg_url.hpp"

#include <algorithm>
#include <array>

#include "url_text.hpp"
#include "web_host.hpp"

namespace quillon {
namespace {

using namespace url_text;

// Value the position reader returns outside the input.
constexpr int eof = -1;

struct SpecialScheme {
  std::string_view name;
  int default_port;  // -1: none
};
// Membership makes an address special: backslashes act as slashes, an empty host fails, and a
// listed default port is dropped.
constexpr std::array<SpecialScheme, 6> special_schemes = {{
    {"ftp", 21}, {"file", -1}, {"http", 80}, {"https", 443}, {"ws", 80}, {"wss", 443}}};

const SpecialScheme* find_special(std::string_view scheme) {
  for (const auto& s : special_schemes)
    if (s.name == scheme) return &s;
  return nullptr;
}

// --- the parser's states -------------------------------------------------------------------

enum class State {
  scheme_start, scheme, no_scheme, special_relative_or_authority, path_or_authority, relative,
  relative_slash, special_authority_slashes, special_authority_ignore_slashes, authority, host,
  port, file, file_slash, file_host, path_start, path, opaque_path, query, fragment,
};

bool is_single_dot(std::string_view s) {
  return s == "." || s == "%2e" || s == "%2E";
}
bool is_double_dot(std::string s) {
  std::transform(s.begin(), s.end(), s.begin(), lower);
  return s == ".." || s == ".%2e" || s == "%2e." || s == "%2e%2e";
}

void shorten_path(WhatwgUrl& url) {
  if (!url.path.empty()) url.path.pop_back();
}

// Strips leading and trailing bytes up to 0x20, and every tab, LF and CR in between.
std::string clean_input(std::string_view raw) {
  auto is_c0_or_space = [](char c) { return static_cast<unsigned char>(c) <= 0x20; };
  while (!raw.empty() && is_c0_or_space(raw.front())) raw.remove_prefix(1);
  while (!raw.empty() && is_c0_or_space(raw.back())) raw.remove_suffix(1);
  std::string out;
  for (char c : raw)
    if (c != '\t' && c != '\n' && c != '\r') out += c;
  return out;
}

// Used once per parse: construct it, then call run. url_ collects the result while buffer_ holds
// the part being read.
class Parser {
 public:
  Parser(std::string input, const WhatwgUrl* base) : in_(std::move(input)), base_(base) {}

  std::optional<WhatwgUrl> run();

 private:
  int at(std::ptrdiff_t i) const {
    return i >= 0 && static_cast<std::size_t>(i) < in_.size() ? static_cast<unsigned char>(in_[i]) : eof;
  }
  bool remaining_starts_with(std::string_view s) const {
    return in_.compare(static_cast<std::size_t>(p_ + 1), s.size(), s) == 0;
  }
  bool special() const { return find_special(url_.scheme) != nullptr; }
  bool ends_segment(int c) const {
    return c == eof || c == '/' || c == '?' || c == '#' || (special() && c == '\\');
  }
  bool step(int c);  // false: the input is no address
  bool scheme_step(int c);
  bool relative_step(int c);
  bool authority_step(int c);
  bool file_step(int c);
  bool path_step(int c);

  std::string in_;
  const WhatwgUrl* base_;
  WhatwgUrl url_;
  State state_ = State::scheme_start;
  std::string buffer_;
  std::ptrdiff_t p_ = 0;
  bool at_sign_seen_ = false, inside_brackets_ = false, password_token_seen_ = false;
};

// eof is delivered at least once. It is delivered again whenever a step lowers p_ at the end, so
// each state reached there sees it.
std::optional<WhatwgUrl> Parser::run() {
  for (p_ = 0;; ++p_) {
    int c = at(p_);
    if (!step(c)) return std::nullopt;
    if (c == eof && p_ >= static_cast<std::ptrdiff_t>(in_.size())) break;
  }
  return url_;
}

// Each state belongs to exactly one stage function; a new State value needs a case here as well as
// in its stage.
bool Parser::step(int c) {
  switch (state_) {
    case State::scheme_start:
    case State::scheme:
    case State::no_scheme:
      return scheme_step(c);
    case State::special_relative_or_authority:
    case State::path_or_authority:
    case State::relative:
    case State::relative_slash:
    case State::special_authority_slashes:
    case State::special_authority_ignore_slashes:
      return relative_step(c);
    case State::authority:
    case State::host:
    case State::port:
      return authority_step(c);
    case State::file:
    case State::file_slash:
    case State::file_host:
      return file_step(c);
    case State::path_start:
    case State::path:
    case State::opaque_path:
    case State::query:
    case State::fragment:
      return path_step(c);
  }
  return false;
}

// States of the scheme, or its absence.
bool Parser::scheme_step(int c) {
  switch (state_) {
    case State::scheme_start:
      if (is_alpha(c)) {
        buffer_ += lower(static_cast<char>(c));
        state_ = State::scheme;
      } else {
        state_ = State::no_scheme;
        // Reprocesses the same character in no_scheme by letting run's ++ undo the decrement.
        --p_;
      }
      return true;
    case State::scheme:
      if (is_alpha(c) || is_digit(c) || c == '+' || c == '-' || c == '.') {
        buffer_ += lower(static_cast<char>(c));
      } else if (c == ':') {
        url_.scheme = std::move(buffer_);
        buffer_.clear();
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
        buffer_.clear();
        state_ = State::no_scheme;
        // Restarts from the first character, discarding the partial scheme.
        p_ = -1;
      }
      return true;
    case State::no_scheme:
      // Only a fragment may follow an opaque-path base; without a base nothing scheme-less parses.
      if (!base_ || (base_->opaque_path && c != '#')) return false;
      if (base_->opaque_path) {
        url_.scheme = base_->scheme;
        url_.opaque_path = base_->opaque_path;
        url_.query = base_->query;
        url_.fragment = "";
        state_ = State::fragment;
      } else {
        state_ = base_->scheme != "file" ? State::relative : State::file;
        --p_;
      }
      return true;
    // step routes no other state here; false would end the parse as failure.
    default:
      return false;
  }
}

// States of what follows the scheme: slashes, or a reference to the base.
bool Parser::relative_step(int c) {
  switch (state_) {
    case State::special_relative_or_authority:
      // "//" after a special scheme matching the base starts a new authority; anything else
      // resolves against the base.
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
      if (c == '/' || (special() && c == '\\')) {
        state_ = State::relative_slash;
        return true;
      }
      // Copies the base without its fragment; '?' replaces the query, '#' keeps it, and eof keeps
      // the copy whole.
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
      // For special schemes a backslash after the first slash also starts the authority.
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
      // Skips exactly "//" if present; the ignore state then eats any further slashes.
      if (c == '/' && at(p_ + 1) == '/') ++p_;
      else --p_;
      return true;
    case State::special_authority_ignore_slashes:
      if (c != '/' && c != '\\') {
        state_ = State::authority;
        --p_;
      }
      return true;
    default:
      return false;
  }
}

// States of user name, password, host and port.
bool Parser::authority_step(int c) {
  switch (state_) {
    case State::authority:
      if (c == '@') {
        // Re-adds an earlier '@' as "%40" so it ends up inside the userinfo.
        if (at_sign_seen_) buffer_ = "%40" + buffer_;
        at_sign_seen_ = true;
        for (char b : buffer_) {
          if (b == ':' && !password_token_seen_) {
            password_token_seen_ = true;
            continue;
          }
          append_encoded(password_token_seen_ ? url_.password : url_.username, b, EncodeSet::userinfo);
        }
        buffer_.clear();
      } else if (ends_segment(c)) {
        if (at_sign_seen_ && buffer_.empty()) return false;
        // Moves p_ back to just before the gathered text, so the host state rereads it from its
        // first character.
        p_ -= static_cast<std::ptrdiff_t>(buffer_.size()) + 1;
        buffer_.clear();
        state_ = State::host;
      } else {
        buffer_ += static_cast<char>(c);
      }
      return true;
    case State::host:
      if (c == ':' && !inside_brackets_) {
        if (buffer_.empty()) return false;
        // Non-special schemes parse the host as opaque.
        url_.host = parse_host(buffer_, !special());
        if (!url_.host) return false;
        buffer_.clear();
        state_ = State::port;
      } else if (ends_segment(c)) {
        --p_;
        // The terminator is reread in path_start; an empty host fails only for special schemes.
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
          // Leading zeros are dropped before the five-digit and 65535 limits are checked, so
          // "0000443" is accepted.
          std::size_t digits = buffer_.find_first_not_of('0');
          std::string_view significant = digits == std::string::npos ? "0" : std::string_view(buffer_).substr(digits);
          if (significant.size() > 5 || std::stoul(std::string(significant)) > 65535) return false;
          auto port = static_cast<std::uint16_t>(std::stoul(std::string(significant)));
          const SpecialScheme* s = find_special(url_.scheme);
          // A default port is stored as absent, so it is never printed.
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
    default:
      return false;
  }
}

// States of file addresses.
bool Parser::file_step(int c) {
  switch (state_) {
    case State::file:
      url_.scheme = "file";
      // File addresses begin with an empty host, replaced by the base's host or a parsed one.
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
        // One slash keeps the base host but starts a fresh path.
        if (base_ && base_->scheme == "file") url_.host = base_->host;
        state_ = State::path;
        --p_;
      }
      return true;
    case State::file_host:
      if (c == eof || c == '/' || c == '\\' || c == '?' || c == '#') {
        --p_;
        if (buffer_.empty()) {
          url_.host = "";
        } else {
          url_.host = parse_host(buffer_, false);
          if (!url_.host) return false;
          // "localhost" is normalised to the empty host.
          if (*url_.host == "localhost") url_.host = "";
        }
        buffer_.clear();
        state_ = State::path_start;
      } else {
        buffer_ += static_cast<char>(c);
      }
      return true;
    default:
      return false;
  }
}

// States of path, query and fragment.
bool Parser::path_step(int c) {
  switch (state_) {
    case State::path_start:
      if (special()) {
        state_ = State::path;
        // The first separator of a special path is consumed here; anything else is reread by the
        // path state.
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
      // At a segment end, ".." removes the previous segment and "." adds nothing. Either one adds
      // an empty segment when it is the last, so the path keeps its trailing slash.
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
        // Characters are encoded with the path set as they arrive; '%' itself is left alone.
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
        append_encoded(*url_.opaque_path, static_cast<char>(c), EncodeSet::c0);
      }
      return true;
    case State::query:
      if (c == '#') {
        url_.fragment = "";
        state_ = State::fragment;
      } else if (c != eof) {
        // The apostrophe is encoded only in queries of special schemes.
        append_encoded(*url_.query, static_cast<char>(c), special() ? EncodeSet::special_query : EncodeSet::query);
      }
      return true;
    case State::fragment:
      if (c != eof) append_encoded(*url_.fragment, static_cast<char>(c), EncodeSet::fragment);
      return true;
    default:
      return false;
  }
}

std::string serialise(const WhatwgUrl& url, bool with_credentials) {
  std::string out = url.scheme + ":";
  if (url.host) {
    out += "//";
    if (with_credentials && (!url.username.empty() || !url.password.empty())) {
      out += url.username;
      if (!url.password.empty()) out += ":" + url.password;
      out += "@";
    }
    out += *url.host;
    if (url.port) out += ":" + std::to_string(*url.port);
  }
  if (url.opaque_path) {
    out += *url.opaque_path;
  } else {
    // "/." keeps a hostless path that begins with an empty segment from reading back as an
    // authority.
    if (!url.host && url.path.size() > 1 && url.path.front().empty()) out += "/.";
    for (const auto& segment : url.path) out += "/" + segment;
  }
  if (url.query) out += "?" + *url.query;
  if (url.fragment) out += "#" + *url.fragment;
  return out;
}

}  // namespace

bool WhatwgUrl::special() const { return find_special(scheme) != nullptr; }

std::string WhatwgUrl::href() const { return serialise(*this, true); }

std::string WhatwgUrl::href_without_credentials() const { return serialise(*this, false); }

// A null base means only addresses with their own scheme parse.
std::optional<WhatwgUrl> parse_whatwg_url(std::string_view input, const WhatwgUrl* base) {
  return Parser(clean_input(input), base).run();
}

}  // namespace quillon
