#include "storage/engine_storage.hpp"

#include <glib.h>

#include "common/gobject_ptr.hpp"
#include "config/app_constants.hpp"

namespace quillon::shell {

namespace {
std::string in_folder(const std::string& folder, const std::string& name) {
  GCharPtr path(g_build_filename(folder.c_str(), name.c_str(), nullptr));
  return path.get();
}
}  // namespace

std::string engine_local_storage_folder(const std::string& folder) { return in_folder(folder, kEngineLocalStorage); }

// The engine keeps each origin's local storage in one SQLite file named after the origin.
std::string local_storage_name() {
  return std::string(config::kAppOriginScheme) + "_" + std::string(config::kAppOriginHost) + "_0.localstorage";
}

std::string local_storage_file(const std::string& folder) {
  return in_folder(engine_local_storage_folder(folder), local_storage_name());
}

}  // namespace quillon::shell
