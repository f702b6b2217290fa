#pragma once
#include <functional>
#include <string>
#include <string_view>

namespace quillon::shell {

// The page suggests a download's name; only its last path segment is kept, and never a name
// that could leave the download folder or hide in it.
std::string safe_download_name(std::string_view suggested);

// "name.ext", then "name (1).ext", "name (2).ext"…: the first for which `taken` says no.
std::string free_download_name(std::string_view safe_name,
                               const std::function<bool(const std::string&)>& taken);

// Where a download is written until it is complete.
std::string partial_download_name(std::string_view final_name);

}  // namespace quillon::shell
