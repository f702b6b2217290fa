#pragma once
// What each module of the shell offers, as data, and the manifests made from it.
#include <span>
#include <string_view>

#include "config/permissions/permission_records.hpp"

namespace quillon::config {

// The app module's command that reports the shell's own version.
inline constexpr std::string_view kShellVersionCommand = "toolkit_version";

struct ModuleData {
  std::string_view name;                          // manifest name, e.g. "core:window"
  std::span<const std::string_view> commands;     // as stored, in byte order
  std::span<const std::string_view> defaultSet;   // stored order
  // A permission that allows no command and carries address patterns as its scope.
  std::string_view scopedPermission = {};
  std::span<const std::string_view> scopeUrls = {};
};

// The eleven modules in building order: core, the nine built-in modules, then opener.
std::span<const ModuleData> module_data();

// "allow-" or "deny-" and the command name with every "_" written "-".
std::string permission_identifier(std::string_view prefix, std::string_view command);

// The command-key spelling of a manifest name: without a leading "core:".
std::string_view module_key_name(std::string_view manifestName);

// "plugin:<module>|<command>".
std::string command_key(std::string_view manifestName, std::string_view command);

ModuleManifest make_manifest(const ModuleData& data);
OrderedMap<ModuleManifest> make_manifests();

}  // namespace quillon::config
