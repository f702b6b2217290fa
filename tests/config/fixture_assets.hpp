#pragma once
#include "config/assets/asset_table.hpp"

namespace quillon::config {
// Generated at test build time from the fixture folder.
AssetTable fixture_asset_table();
}  // namespace quillon::config
