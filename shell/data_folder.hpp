#pragma once
#include <string_view>

#include "gobject_ptr.hpp"
#include "webkit_compat.hpp"

namespace quillon::shell {

// The web view's profile, local storage included, under the user's data folder in a folder
// named after the application identifier; kept on disk.
GObjectPtr<WebKitWebsiteDataManager> make_data_manager(std::string_view identifier);

}  // namespace quillon::shell
