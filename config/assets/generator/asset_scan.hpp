#pragma once
// Collects the files of the built web application that go into the asset table.
#include <filesystem>
#include <string>
#include <variant>
#include <vector>

namespace quillon::config::generator {

struct ScannedFile {
  std::string key;                // "/" + path below the folder, "/" between levels
  std::filesystem::path source;   // where to read it
};

struct ScanError {
  std::string message;
};

// Every regular file at any depth, sorted by key bytes. Source maps stay out; a symbolic link
// that leads out of the folder or nowhere, or a file that is not a regular one, is an error, and
// so is a folder without "index.html".
std::variant<std::vector<ScannedFile>, ScanError> scan_frontend_folder(const std::filesystem::path& folder);

}  // namespace quillon::config::generator
