#pragma once
#include <string>
#include <string_view>

#include "config/semver.hpp"

namespace quillon::config {

struct PackageInfo {
  std::string name;
  SemVer version;
  std::string_view authors;      // read-only program data
  std::string_view description;  // read-only program data
  std::string_view packageName;  // read-only program data
};

}  // namespace quillon::config
