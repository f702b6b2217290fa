/*
 * Builds a WebKit data manager kept under the user data folder in a folder named by the
 * identifier, with its cache in "cache" beneath it. Without a user data folder, no folders are
 * given.
 */
#include "data_folder.hpp"

#include <string>

namespace quillon::shell {

GObjectPtr<WebKitWebsiteDataManager> make_data_manager(std::string_view identifier) {
  const char* user_data = g_get_user_data_dir();
  if (!user_data || !*user_data) return adopt(webkit_website_data_manager_new(nullptr));
  const std::string id(identifier);
  GCharPtr base(g_build_filename(user_data, id.c_str(), nullptr));
  GCharPtr cache(g_build_filename(base.get(), "cache", nullptr));
  return adopt(webkit_website_data_manager_new("base-data-directory", base.get(),
                                               "base-cache-directory", cache.get(), nullptr));
}

}  // namespace quillon::shell
