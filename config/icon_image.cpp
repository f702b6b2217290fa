/*
 * Computes a 16 by 16 RGBA ribbon at compile time into a constant array. default_window_icon lends
 * that array as a span, and IconImage::bytes returns whichever form, borrowed or owned, the image
 * holds.
 */
#include "config/icon_image.hpp"

#include <array>

namespace quillon::config {
namespace {

constexpr std::uint32_t kSide = 16;

// An amber bookmark ribbon with a notched tail and a softened outline.
constexpr std::array<std::uint8_t, kSide * kSide * 4> make_ribbon() {
  std::array<std::uint8_t, kSide * kSide * 4> px{};
  for (std::uint32_t y = 0; y < kSide; ++y) {
    for (std::uint32_t x = 0; x < kSide; ++x) {
      // Doubling puts the centre, between x = 7 and x = 8, on whole numbers: x = 7 gives -1 and x
      // = 8 gives 1.
      const int dx = static_cast<int>(2 * x) - 15;  // distance from the centre line, doubled
      const bool inBody = x >= 4 && x <= 11 && y >= 1 && y <= 14;
      // The notch widens downward: at y = 12 it clears |dx| < 4, which is x = 6 to 9.
      const bool inNotch = y >= 11 && (dx < 0 ? -dx : dx) < static_cast<int>(2 * (y - 10));
      if (!inBody || inNotch) continue;
      const bool edge = x == 4 || x == 11 || y == 1 || y == 14 ||
                        (y >= 10 && (dx < 0 ? -dx : dx) < static_cast<int>(2 * (y - 9)));
      auto* p = &px[(y * kSide + x) * 4];
      p[0] = 245;
      p[1] = 158;
      p[2] = 11;
      // Outline pixels get alpha 160, which softens the edge.
      p[3] = edge ? 160 : 255;
    }
  }
  return px;
}

constexpr auto kRibbon = make_ribbon();
// 16 * 16 pixels * 4 bytes = 1024.
static_assert(kRibbon.size() == 1024);

}  // namespace

std::span<const std::uint8_t> IconImage::bytes() const {
  if (const auto* borrowedBytes = std::get_if<std::span<const std::uint8_t>>(&rgba)) {
    return *borrowedBytes;
  }
  // The returned span points into this object's vector and is valid only while the image lives.
  return std::get<std::vector<std::uint8_t>>(rgba);
}

IconImage default_window_icon() {
  return IconImage{std::span<const std::uint8_t>(kRibbon), kSide, kSide};
}

}  // namespace quillon::config
