#pragma once
// Reads a frontend folder the way the table should hold it, to check tables against.
#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

namespace quillon::config::testing {

inline std::vector<std::uint8_t> read_bytes(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Rooted path to contents; source maps left out, linked folders not entered.
inline std::map<std::string, std::vector<std::uint8_t>> files_below(const std::filesystem::path& root) {
  std::map<std::string, std::vector<std::uint8_t>> out;
  for (const auto& e : std::filesystem::recursive_directory_iterator(root)) {
    if (e.is_directory() || e.path().extension() == ".map") continue;
    out["/" + e.path().lexically_relative(root).generic_string()] = read_bytes(e.path());
  }
  return out;
}

// RFC 7932: WBITS is 16 when the first bit is 0, else 17 + the next three bits when nonzero.
inline int window_bits(const std::vector<std::uint8_t>& stream) {
  if (stream.empty()) return -1;
  if ((stream[0] & 1) == 0) return 16;
  const int n = (stream[0] >> 1) & 7;
  return n != 0 ? 17 + n : -1;
}

}  // namespace quillon::config::testing
