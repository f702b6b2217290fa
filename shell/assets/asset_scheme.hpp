#pragma once
#include "common/webkit_compat.hpp"
#include "config/assets/asset_table.hpp"

namespace quillon::shell {

// Serves every request of the app origin from the compiled-in table; `assets` must outlive the
// context.
void install_asset_scheme(WebKitWebContext* context, const config::Assets& assets);

}  // namespace quillon::shell
