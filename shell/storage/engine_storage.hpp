#pragma once
// Where the engine keeps the page's local storage under the data folder, named once for the
// start checks and the storage check.
#include <string>

namespace quillon::shell {

// The engine's folder for local storage, by its name under the data folder and by its path.
inline constexpr const char* kEngineLocalStorage = "localstorage";
std::string engine_local_storage_folder(const std::string& folder);

// The app origin's SQLite file in that folder, by its name and by its path.
std::string local_storage_name();
std::string local_storage_file(const std::string& folder);

}  // namespace quillon::shell
