#pragma once
#include <cstdint>
#include <optional>
#include <string>

namespace quillon::shell {

// The engine replaces a storage database it cannot open, on a full disk too, with an empty one:
// the data folder's disk must have room for what the engine writes as it opens its storage
// before the engine is let near it.
struct StartRoom {
  std::uint64_t needed = 0;
  std::uint64_t free = 0;
};

// The data folder's disk when it has less free room than opening needs; nothing when it has
// enough, or when its room cannot be read (the checks that follow meet that).
std::optional<StartRoom> start_room_shortfall(const std::string& folder);

// What the user reads, and the message of the fatal error that ends the start.
std::string start_room_notice(const StartRoom& room);
std::string start_room_error(const std::string& folder, const StartRoom& room);

}  // namespace quillon::shell
