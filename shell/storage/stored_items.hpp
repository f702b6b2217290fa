#pragma once
#include <map>
#include <optional>
#include <string>

namespace quillon::shell {

// What the page holds under a local-storage key: its length in UTF-16 units and the SHA-256
// (lower-case hex) of those units, little-endian; none when the key is absent.
struct ItemDigest {
  std::size_t length = 0;
  std::string sha256;
};
using ExpectedItems = std::map<std::string, std::optional<ItemDigest>>;

enum class StoredState { matches, differs, unreadable };

// Whether the engine's local-storage file, as last committed to disk, holds exactly what the
// page expects under each key; read-only, beside the engine that writes it.
StoredState compare_stored_items(const std::string& database, const ExpectedItems& expected);

}  // namespace quillon::shell
