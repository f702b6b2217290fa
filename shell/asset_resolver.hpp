#pragma once
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace quillon::shell {

struct AssetReply {
  int status = 200;
  std::string content_type;
  std::string body;
};

// Finds the bytes stored under a rooted key; nothing when absent or unreadable.
using AssetLookup = std::function<std::optional<std::string>(const std::string& key)>;

// Answers one request address of the app origin from the table.
AssetReply resolve_asset(std::string_view uri, const AssetLookup& lookup);

}  // namespace quillon::shell
