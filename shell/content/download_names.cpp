/*
 * Naming rules for downloads. A suggested name is cut to something safe, a numbered variant is
 * found that a caller-supplied test says is free, and the partial file's name adds a suffix.
 */
#include "content/download_names.hpp"

namespace quillon::shell {

namespace {
constexpr std::string_view kFallbackName = "download";
constexpr std::string_view kPartialSuffix = ".part";
}  // namespace

std::string safe_download_name(std::string_view suggested) {
  // Both slash kinds count: "../a\\b.txt" keeps "b.txt".
  const auto slash = suggested.find_last_of("/\\");
  if (slash != std::string_view::npos) suggested.remove_prefix(slash + 1);
  std::string name;
  for (char c : suggested)
    if (static_cast<unsigned char>(c) >= 0x20 && c != 0x7f) name += c;
  const auto start = name.find_first_not_of(". ");
  // Leading dots and spaces go, so ".hidden" becomes "hidden" and "..." becomes empty, which falls
  // back to "download".
  name = start == std::string::npos ? std::string() : name.substr(start);
  while (!name.empty() && (name.back() == ' ' || name.back() == '.')) name.pop_back();
  return name.empty() ? std::string(kFallbackName) : name;
}

std::string free_download_name(std::string_view safe_name,
                               const std::function<bool(const std::string&)>& taken) {
  const std::string name(safe_name);
  if (!taken(name)) return name;
  const auto dot = name.rfind('.');
  // A dot at position 0 is not taken as an extension; "a.tar.gz" splits into "a.tar" and ".gz" and
  // so becomes "a.tar (1).gz".
  const bool has_extension = dot != std::string::npos && dot > 0;
  const std::string stem = has_extension ? name.substr(0, dot) : name;
  const std::string extension = has_extension ? name.substr(dot) : std::string();
  // Unbounded: it ends only when `taken` answers no.
  for (unsigned n = 1;; ++n) {
    std::string candidate = stem + " (" + std::to_string(n) + ")" + extension;
    if (!taken(candidate)) return candidate;
  }
}

std::string partial_download_name(std::string_view final_name) {
  return std::string(final_name) + std::string(kPartialSuffix);
}

}  // namespace quillon::shell
