#pragma once
#include <string>
#include <string_view>

#include "common/gobject_ptr.hpp"
#include "common/webkit_compat.hpp"

namespace quillon::shell {

// The program's data folder: under the user's data folder, named after the application
// identifier. Empty when the user's data folder cannot be determined.
std::string data_folder_path(std::string_view identifier);

// The web view's profile, local storage included, in the data folder; kept on disk.
GObjectPtr<WebKitWebsiteDataManager> make_data_manager(std::string_view identifier);

// Keeps cookies on disk in the data folder; without it the engine holds them in memory only.
// The engine hands its cookie store only http and https addresses, so a cookie the page sets
// on the app origin is not kept even so; nothing the engine offers registers a scheme for it.
void keep_cookies(WebKitWebContext* context, std::string_view identifier);

}  // namespace quillon::shell
