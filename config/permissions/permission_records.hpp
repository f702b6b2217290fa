/*
 * Plain records that hold the permission table: module manifests with their permissions and named
 * sets, the command grants resolved from them, and allow/deny scope lists kept per module and per
 * numbered command scope. The maps compare with std::less<>, so a lookup can take a string_view
 * without building a std::string.
 */
#pragma once
// The records of the permission table. Maps are ordered by the bytes of their keys.
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include <nlohmann/json.hpp>

#include "config/permissions/glob_pattern.hpp"

namespace quillon::config {

// null, boolean, number, text, list or map ordered by key.
using ScopeValue = nlohmann::json;

template <class V>
using OrderedMap = std::map<std::string, V, std::less<>>;

struct Permission {
  std::string identifier;
  std::optional<std::string> description;
  std::vector<std::string> allowedCommands;
  std::vector<std::string> deniedCommands;
  std::optional<std::vector<ScopeValue>> scopeAllow;
  std::optional<std::vector<ScopeValue>> scopeDeny;
  std::optional<std::vector<std::uint8_t>> platforms;
  std::optional<std::uint64_t> version;
};

struct PermissionSet {
  std::string identifier;
  std::string description;
  std::vector<std::string> permissions;
};

struct ModuleManifest {
  std::optional<PermissionSet> defaultSet;
  OrderedMap<Permission> permissions;
  OrderedMap<PermissionSet> permissionSets;
  std::optional<nlohmann::json> globalScopeSchema;
};

struct LocalContext {};
struct RemoteContext {
  GlobPattern address;
};
using GrantContext = std::variant<LocalContext, RemoteContext>;

struct CommandGrant {
  GrantContext context;
  std::vector<GlobPattern> windows;
  std::vector<GlobPattern> webviews;
  // Key into PermissionTable::commandScopes; absent when the permission carried no scope lists.
  std::optional<std::uint64_t> scopeId;
};

struct GlobalScope {
  std::vector<ScopeValue> allow;
  std::vector<ScopeValue> deny;  // wins over allow
};

struct PermissionTable {
  OrderedMap<ModuleManifest> manifests;
  // Keyed by the command key built in resolve_grant from manifest name and command, one grant list
  // per command.
  OrderedMap<std::vector<CommandGrant>> allowedGrants;
  OrderedMap<std::vector<CommandGrant>> deniedGrants;
  // Numbered from 0 in the order scopes are added, since each new id is the map's size at
  // insertion.
  std::map<std::uint64_t, GlobalScope> commandScopes;
  // Keyed by module name; holds the scopes of permissions that name no commands.
  OrderedMap<GlobalScope> globalScopes;
  bool hasProgramManifest = false;
};

}  // namespace quillon::config
