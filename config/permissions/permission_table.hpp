#pragma once
#include <span>
#include <string_view>

#include "config/permissions/permission_records.hpp"

namespace quillon::config {

// The sets the program grants to its main window, for pages of the app origin.
inline constexpr std::string_view kGrantedSets[] = {"core:default", "opener:default"};

// Resolves permission sets of the manifests into command grants and module global scopes.
void resolve_grant(const OrderedMap<ModuleManifest>& manifests, std::span<const std::string_view> sets,
                   std::string_view windowPattern, PermissionTable& into);

// The program's table: the eleven manifests, the grants of the main window and the opener scope.
PermissionTable build_permission_table();

}  // namespace quillon::config
