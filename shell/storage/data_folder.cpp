/*
 * Places the program's data folder under the user's data directory, named by the identifier, and
 * points the engine's website data and cookie store into it. When no user data directory is known,
 * the data manager gets no directory properties and cookies are not made persistent.
 */
#include "storage/data_folder.hpp"

namespace quillon::shell {

namespace {
constexpr const char* kCookieFile = "cookies.sqlite";
}

std::string data_folder_path(std::string_view identifier) {
  const char* user_data = g_get_user_data_dir();
  if (!user_data || !*user_data) return {};
  const std::string id(identifier);
  GCharPtr base(g_build_filename(user_data, id.c_str(), nullptr));
  return base.get();
}

GObjectPtr<WebKitWebsiteDataManager> make_data_manager(std::string_view identifier) {
  const std::string base = data_folder_path(identifier);
  // No folder: the manager is created with no directory properties set.
  if (base.empty()) return adopt(webkit_website_data_manager_new(nullptr));
  // The cache goes in a "cache" subfolder of the data folder.
  GCharPtr cache(g_build_filename(base.c_str(), "cache", nullptr));
  return adopt(webkit_website_data_manager_new("base-data-directory", base.c_str(),
                                               "base-cache-directory", cache.get(), nullptr));
}

void keep_cookies(WebKitWebContext* context, std::string_view identifier) {
  const std::string base = data_folder_path(identifier);
  if (base.empty()) return;
  GCharPtr file(g_build_filename(base.c_str(), kCookieFile, nullptr));
  // Cookies are kept as an SQLite file, cookies.sqlite, directly in the data folder.
  webkit_cookie_manager_set_persistent_storage(webkit_web_context_get_cookie_manager(context), file.get(),
                                               WEBKIT_COOKIE_PERSISTENT_STORAGE_SQLITE);
}

}  // namespace quillon::shell
