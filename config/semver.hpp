#pragma once
// Semantic versions (major.minor.patch[-pre][+build]) as the package information carries them.
#include <cstdint>
#include <string>
#include <string_view>
#include <variant>

namespace quillon::config {

struct SemVer {
  std::uint64_t major = 0;
  std::uint64_t minor = 0;
  std::uint64_t patch = 0;
  std::string pre;    // dot-separated identifiers after "-", empty when none
  std::string build;  // dot-separated identifiers after "+", empty when none

  std::string to_string() const;
  bool operator==(const SemVer&) const = default;
};

struct SemVerError {
  std::string reason;
  // The error as a failure report shows it.
  std::string debug() const;
};

std::variant<SemVer, SemVerError> parse_semver(std::string_view text);

}  // namespace quillon::config
