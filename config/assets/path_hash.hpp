#pragma once
// The hash shared by the asset generator and the table, so both place a path in the same slot.
#include <cstdint>
#include <span>
#include <string_view>

namespace quillon::config {

constexpr std::uint64_t path_hash(std::uint64_t seed, std::string_view key) {
  std::uint64_t h = 0xcbf29ce484222325ULL ^ (seed * 0x9e3779b97f4a7c15ULL);
  for (unsigned char c : key) {
    h ^= c;
    h *= 0x100000001b3ULL;
  }
  // FNV alone spreads short keys poorly over small tables.
  h ^= h >> 33;
  h *= 0xff51afd7ed558ccdULL;
  h ^= h >> 33;
  h *= 0xc4ceb9fe1a85ec53ULL;
  h ^= h >> 33;
  return h;
}

// A map over a fixed key set: hash-and-displace, one probe and one key comparison per lookup.
struct PerfectHashIndex {
  std::span<const std::uint32_t> displacements;  // per bucket: the seed of its second hash
  std::span<const std::uint32_t> slots;          // per slot: key index + 1, or 0 when empty

  // The index of the only key that can equal `key`, or -1; the caller compares the key.
  constexpr long candidate(std::string_view key) const {
    if (displacements.empty() || slots.empty()) return -1;
    const auto bucket = path_hash(0, key) % displacements.size();
    const auto slot = path_hash(displacements[bucket], key) % slots.size();
    return static_cast<long>(slots[slot]) - 1;
  }
};

}  // namespace quillon::config
