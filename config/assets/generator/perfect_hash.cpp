/*
 * Builds hash-and-displace tables for a fixed key set. Keys are grouped into buckets of about four
 * by path_hash with seed 0, and buckets are placed largest first. Each bucket takes the first
 * displacement seed, counting up from 1, that sends all its keys to empty and distinct slots.
 * build_perfect_hash retries with doubled slot counts until one size works, and throws when the
 * size cap is reached.
 */
#include "config/assets/generator/perfect_hash.hpp"

#include <algorithm>
#include <numeric>
#include <stdexcept>

#include "config/assets/path_hash.hpp"

namespace quillon::config::generator {
namespace {

constexpr std::uint32_t kMaxDisplacement = 1u << 20;

bool try_build(const std::vector<std::string>& keys, std::size_t slotCount, PerfectHashTables& out) {
  // Roughly four keys per bucket and never zero buckets: 10 keys give (10 + 3) / 4 = 3 buckets.
  const std::size_t bucketCount = std::max<std::size_t>(1, (keys.size() + 3) / 4);
  std::vector<std::vector<std::size_t>> buckets(bucketCount);
  for (std::size_t i = 0; i < keys.size(); ++i) buckets[path_hash(0, keys[i]) % bucketCount].push_back(i);

  std::vector<std::size_t> order(bucketCount);
  std::iota(order.begin(), order.end(), 0);
  // Crowded buckets are the hardest to fit, so they go first while the table is emptiest; the
  // stable sort keeps equal sizes in index order.
  std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) { return buckets[a].size() > buckets[b].size(); });

  out.displacements.assign(bucketCount, 0);
  out.slots.assign(slotCount, 0);
  std::vector<std::size_t> taken;
  for (std::size_t b : order) {
    // Buckets are sorted by size, so once one is empty all the rest are too; their displacement
    // stays 0.
    if (buckets[b].empty()) break;
    bool placed = false;
    for (std::uint32_t d = 1; d < kMaxDisplacement && !placed; ++d) {
      taken.clear();
      placed = true;
      for (std::size_t key : buckets[b]) {
        const std::size_t slot = path_hash(d, keys[key]) % slotCount;
        // The taken list catches two keys of this bucket landing on the same slot, because slots
        // are only written once the whole bucket fits.
        if (out.slots[slot] != 0 || std::find(taken.begin(), taken.end(), slot) != taken.end()) {
          placed = false;
          break;
        }
        taken.push_back(slot);
      }
      if (placed) {
        out.displacements[b] = d;
        for (std::size_t k = 0; k < buckets[b].size(); ++k) {
          // Stored as index + 1 so that 0 keeps meaning an empty slot.
          out.slots[taken[k]] = static_cast<std::uint32_t>(buckets[b][k] + 1);
        }
      }
    }
    if (!placed) return false;
  }
  return true;
}

}  // namespace

PerfectHashTables build_perfect_hash(const std::vector<std::string>& keys) {
  PerfectHashTables out;
  if (keys.empty()) return out;
  // For 10 keys this tries 13, 26 and 52 slots, and stops before 104 because the cap is 10 * 8 + 8
  // = 88.
  for (std::size_t slots = keys.size() + keys.size() / 4 + 1; slots < keys.size() * 8 + 8; slots *= 2) {
    if (try_build(keys, slots, out)) return out;
  }
  throw std::runtime_error("no perfect hash found for the asset paths");
}

}  // namespace quillon::config::generator
