#pragma once
#include <cstdint>
#include <span>
#include <variant>
#include <vector>

namespace quillon::config {

struct IconImage {
  // Four bytes per pixel (red, green, blue, alpha), row after row; borrowed or owned.
  std::variant<std::span<const std::uint8_t>, std::vector<std::uint8_t>> rgba;
  std::uint32_t width = 0;
  std::uint32_t height = 0;

  std::span<const std::uint8_t> bytes() const;
  bool borrowed() const { return rgba.index() == 0; }
};

// The 16 by 16 default window icon, borrowed from read-only data.
IconImage default_window_icon();

}  // namespace quillon::config
