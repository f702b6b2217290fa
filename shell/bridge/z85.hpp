#pragma once
#include <cstdint>
#include <optional>
#include <span>
#include <string>

namespace quillon::shell {

// Z85 text for bytes whose count is a multiple of four; nothing otherwise.
std::optional<std::string> z85_encode(std::span<const std::uint8_t> bytes);

}  // namespace quillon::shell
