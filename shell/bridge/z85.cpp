/*
 * Encodes bytes as Z85 text. Each group of four bytes, read big-endian, becomes five characters of
 * an 85-letter alphabet, most significant first.
 */
#include "bridge/z85.hpp"

#include <string_view>

namespace quillon::shell {

namespace {
constexpr std::string_view kAlphabet =
    "0123456789abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ.-:+=^!/*?&<>()[]{}@%$#";
static_assert(kAlphabet.size() == 85);
}  // namespace

std::optional<std::string> z85_encode(std::span<const std::uint8_t> bytes) {
  // No padding is done, so any other length yields nothing.
  if (bytes.size() % 4 != 0) return std::nullopt;
  std::string out;
  out.reserve(bytes.size() / 4 * 5);
  for (std::size_t i = 0; i < bytes.size(); i += 4) {
    std::uint32_t value = (std::uint32_t{bytes[i]} << 24) | (std::uint32_t{bytes[i + 1]} << 16) |
                          (std::uint32_t{bytes[i + 2]} << 8) | std::uint32_t{bytes[i + 3]};
    char group[5];
    // Fills the group from its end. Because 85^5 exceeds 2^32, five digits hold any value, and 0
    // becomes "00000".
    for (int k = 4; k >= 0; --k) {
      group[k] = kAlphabet[value % 85];
      value /= 85;
    }
    out.append(group, 5);
  }
  return out;
}

}  // namespace quillon::shell
