#pragma once
// Readable, valid names for parameterised cases: the case's text, then its index.
#include <cctype>
#include <string>
#include <string_view>

namespace quillon::config::testing {

inline std::string case_name(std::string_view text, std::size_t index) {
  std::string out;
  for (unsigned char c : text.substr(0, 40)) out += std::isalnum(c) ? static_cast<char>(c) : '_';
  return out + "_" + std::to_string(index);
}

}  // namespace quillon::config::testing
