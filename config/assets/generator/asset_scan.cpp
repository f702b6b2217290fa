/*
 * Collects the files of a built web application folder as entries keyed by their rooted path, for
 * the asset generator. scan_frontend_folder resolves the folder and walks it, following symbolic
 * links only when their targets stay inside it. Folders and .map files are skipped, and the first
 * irregular entry or read error fails the whole scan. The result is sorted by key and must contain
 * /index.html.
 */
#include "config/assets/generator/asset_scan.hpp"

#include <algorithm>
#include <system_error>

namespace quillon::config::generator {
namespace fs = std::filesystem;
namespace {

// Compares whole path components, so /a/bc is not inside /a/b, and a candidate shorter than the
// root is never inside it.
bool is_within(const fs::path& candidate, const fs::path& root) {
  auto [rootEnd, candidateAt] = std::mismatch(root.begin(), root.end(), candidate.begin(), candidate.end());
  return rootEnd == root.end();
}

// For the relative path js/app.js this gives "/js/app.js", always joined with '/'.
std::string key_for(const fs::path& relative) {
  std::string key;
  for (const auto& part : relative) {
    key += '/';
    key += part.string();
  }
  return key;
}

}  // namespace

std::variant<std::vector<ScannedFile>, ScanError> scan_frontend_folder(const fs::path& folder) {
  std::error_code ec;
  // Resolved, so is_within compares this root against link targets that are resolved the same way.
  const fs::path root = fs::canonical(folder, ec);
  if (ec || !fs::is_directory(root)) return ScanError{"frontend folder not found: " + folder.string()};

  std::vector<ScannedFile> files;
  // The error_code forms are used so a failed increment ends the loop and is reported after it,
  // instead of throwing.
  fs::recursive_directory_iterator it(root, fs::directory_options::none, ec);
  for (; !ec && it != fs::recursive_directory_iterator(); it.increment(ec)) {
    const fs::directory_entry& entry = *it;
    // Taken from the entry's own path rather than its target, so a linked file is stored under the
    // link's name.
    const fs::path relative = entry.path().lexically_relative(root);
    fs::path source = entry.path();
    if (entry.is_symlink()) {
      // A link could pull any file of the build machine into the program.
      const fs::path target = fs::canonical(entry.path(), ec);
      if (ec) return ScanError{"symbolic link leads nowhere: " + entry.path().string()};
      if (!is_within(target, root)) return ScanError{"symbolic link leads out of the folder: " + entry.path().string()};
      // Linked folders are not entered: their files are already taken under their own paths.
      if (fs::is_directory(target)) continue;
      source = target;
    } else if (entry.is_directory()) {
      continue;
    }
    if (!fs::is_regular_file(source)) return ScanError{"not a regular file: " + entry.path().string()};
    // The regular-file check runs first, so a .map entry that is not a regular file still fails
    // the scan.
    if (relative.extension() == ".map") continue;
    files.push_back({key_for(relative), source});
  }
  if (ec) return ScanError{"cannot read " + folder.string() + ": " + ec.message()};

  // Ordered by plain std::string comparison of the keys.
  std::sort(files.begin(), files.end(), [](const ScannedFile& a, const ScannedFile& b) { return a.key < b.key; });
  // Only /index.html at the root counts; an index.html in a subfolder does not satisfy this check.
  const bool hasPage = std::any_of(files.begin(), files.end(), [](const ScannedFile& f) { return f.key == "/index.html"; });
  if (!hasPage) return ScanError{"no index.html in " + folder.string() + "; build the web application first"};
  return files;
}

}  // namespace quillon::config::generator
