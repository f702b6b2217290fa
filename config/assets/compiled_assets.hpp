#pragma once
// The table generated from the built web application (target quillon_assets).
#include "config/assets/asset_table.hpp"

namespace quillon::config {

AssetTable compiled_asset_table();

}  // namespace quillon::config
