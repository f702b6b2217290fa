#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace quillon::config::generator {

struct PerfectHashTables {
  std::vector<std::uint32_t> displacements;
  std::vector<std::uint32_t> slots;  // key index + 1, 0 for an empty slot
};

// Hash-and-displace over distinct keys, for the lookup of path_hash.hpp.
PerfectHashTables build_perfect_hash(const std::vector<std::string>& keys);

}  // namespace quillon::config::generator
