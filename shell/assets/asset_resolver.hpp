#pragma once
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "config/assets/asset_table.hpp"

namespace quillon::shell {

struct AssetReply {
  int status = 200;
  std::string content_type;
  std::string body;
};

// Finds the bytes stored under a rooted key; nothing when absent or unreadable.
using AssetLookup = std::function<std::optional<std::string>(const std::string& key)>;

// The lookup over the program's assets: each answer copied once into the reply's text.
AssetLookup lookup_in(const config::Assets& assets);

// Answers one request address of the app origin from the table.
AssetReply resolve_asset(std::string_view uri, const AssetLookup& lookup);

}  // namespace quillon::shell
