/*
 * Builds the error texts for a refused or unknown command and for an address that may not be
 * opened; the last adds " with <program>" only when one was named.
 */
#pragma once
#include <optional>
#include <string>
#include <string_view>

namespace quillon::config {

inline std::string not_allowed_text(std::string_view command) {
  return "Command " + std::string(command) + " not allowed by ACL";
}

inline std::string not_found_text(std::string_view command) {
  return "Command " + std::string(command) + " not found";
}

inline std::string open_url_refused_text(std::string_view url, std::optional<std::string_view> with) {
  std::string text = "Not allowed to open url " + std::string(url);
  if (with) text += " with " + std::string(*with);
  return text;
}

}  // namespace quillon::config
