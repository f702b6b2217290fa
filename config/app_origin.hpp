#pragma once
#include <string_view>

namespace quillon::config {

// True only for addresses of the app origin: scheme, host and port compared exactly, so a
// look-alike host, another port or a foreign scheme never counts as the program's own page.
// Takes an origin ("quillon://localhost") or a full page address of that origin.
bool is_app_origin(std::string_view address);

}  // namespace quillon::config
