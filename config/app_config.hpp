#pragma once
// The compiled-in application configuration.
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "config/web_address.hpp"
#include "config/window_config.hpp"

namespace quillon::config {

struct SecurityConfig {
  std::optional<std::string> csp;
  std::optional<std::string> devCsp;
  std::map<std::string, std::string, std::less<>> headers;
  bool freezePrototype = false;
  bool operator==(const SecurityConfig&) const = default;
};

struct AppConfig {
  std::optional<std::string> productName;
  std::optional<std::string> version;
  std::string identifier;
  std::vector<WindowConfig> windows;
  SecurityConfig security;
  std::optional<WebAddress> devServerUrl;
  std::optional<std::filesystem::path> frontendFolder;
  std::vector<std::string> bundleIcons;
  // A fixed folder holding the web view runtime; absent means the system's own is used.
  std::optional<std::filesystem::path> webviewRuntimeFolder;
  // Settings of the shell's modules, under each module's name.
  std::map<std::string, nlohmann::json, std::less<>> plugins;
};

}  // namespace quillon::config
