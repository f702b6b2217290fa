/*
 * Builds the permission table by expanding granted permission sets into grants and scopes.
 * GrantResolver takes each set reference, splits it into manifest and set, and for each entry
 * either follows another set reference or adds a plain permission of that manifest. A permission
 * with scope lists but no commands merges into its module's global scope; otherwise any scope gets
 * a fresh numbered command scope, and every named command gets a grant bound to the window
 * pattern. Unknown manifests, sets or permissions throw std::logic_error.
 */
#include "config/permissions/permission_table.hpp"

#include <stdexcept>
#include <string>

#include "config/app_constants.hpp"
#include "config/permissions/manifest_data.hpp"

namespace quillon::config {
namespace {

class GrantResolver {
 public:
  GrantResolver(const OrderedMap<ModuleManifest>& manifests, std::string_view windowPattern,
                PermissionTable& into)
      : manifests_(manifests), windowPattern_(windowPattern), into_(into) {}

  // A set reference is "<manifest>:<set>", the manifest name possibly holding ":" itself.
  void add_set(std::string_view reference) {
    // Splitting at the last colon keeps colons inside the manifest name: for "a:b:default" the
    // manifest is "a:b" and the set "default".
    const auto colon = reference.rfind(':');
    if (colon == std::string_view::npos) throw std::logic_error("not a set reference: " + std::string(reference));
    const auto manifestName = reference.substr(0, colon);
    const auto setName = reference.substr(colon + 1);
    const ModuleManifest& manifest = find_manifest(manifestName);
    const PermissionSet* set = nullptr;
    // The name "default" picks the manifest's default set when it has one, else falls back to a
    // set of that name in permissionSets.
    if (setName == "default" && manifest.defaultSet) {
      set = &*manifest.defaultSet;
    } else if (auto it = manifest.permissionSets.find(setName); it != manifest.permissionSets.end()) {
      set = &it->second;
    }
    if (set == nullptr) throw std::logic_error("unknown permission set: " + std::string(reference));
    for (const std::string& entry : set->permissions) {
      // Entries holding a colon are set references into any manifest; bare names are permissions
      // of this same manifest.
      if (entry.find(':') != std::string::npos) {
        add_set(entry);
      } else {
        add_permission(manifestName, manifest, entry);
      }
    }
  }

 private:
  const ModuleManifest& find_manifest(std::string_view name) const {
    auto it = manifests_.find(name);
    if (it == manifests_.end()) throw std::logic_error("unknown manifest: " + std::string(name));
    return it->second;
  }

  void add_permission(std::string_view manifestName, const ModuleManifest& manifest,
                      std::string_view identifier) {
    auto it = manifest.permissions.find(identifier);
    if (it == manifest.permissions.end()) {
      throw std::logic_error("unknown permission: " + std::string(manifestName) + ":" + std::string(identifier));
    }
    const Permission& permission = it->second;
    const bool hasScope = permission.scopeAllow || permission.scopeDeny;
    const bool namesCommands = !permission.allowedCommands.empty() || !permission.deniedCommands.empty();
    // Several scope-only permissions of one module append to the same global lists, in the order
    // the sets are walked.
    if (hasScope && !namesCommands) {
      GlobalScope& global = into_.globalScopes[std::string(module_key_name(manifestName))];
      if (permission.scopeAllow) global.allow.insert(global.allow.end(), permission.scopeAllow->begin(), permission.scopeAllow->end());
      if (permission.scopeDeny) global.deny.insert(global.deny.end(), permission.scopeDeny->begin(), permission.scopeDeny->end());
      return;
    }
    std::optional<std::uint64_t> scopeId;
    if (hasScope) {
      // The id equals the count of scopes stored so far, so the third scope stored gets id 2.
      scopeId = into_.commandScopes.size();
      into_.commandScopes[*scopeId] = GlobalScope{permission.scopeAllow.value_or(std::vector<ScopeValue>{}),
                                                  permission.scopeDeny.value_or(std::vector<ScopeValue>{})};
    }
    for (const auto& command : permission.allowedCommands) {
      // insert_or_assign replaces any earlier grant list for the command, so the permission
      // resolved last wins instead of grants accumulating.
      into_.allowedGrants.insert_or_assign(command_key(manifestName, command), std::vector{make_grant(scopeId)});
    }
    for (const auto& command : permission.deniedCommands) {
      into_.deniedGrants.insert_or_assign(command_key(manifestName, command), std::vector{make_grant(scopeId)});
    }
  }

  // Each grant compiles its own pattern; nothing is shared between grants.
  CommandGrant make_grant(std::optional<std::uint64_t> scopeId) const {
    // Every grant is local-context and admits only windows matching windowPattern, with no webview
    // patterns.
    CommandGrant grant{LocalContext{}, {}, {}, scopeId};
    grant.windows.emplace_back(windowPattern_, GlobSyntax::label);
    return grant;
  }

  const OrderedMap<ModuleManifest>& manifests_;
  std::string_view windowPattern_;
  PermissionTable& into_;
};

}  // namespace

void resolve_grant(const OrderedMap<ModuleManifest>& manifests, std::span<const std::string_view> sets,
                   std::string_view windowPattern, PermissionTable& into) {
  GrantResolver resolver(manifests, windowPattern, into);
  for (std::string_view set : sets) resolver.add_set(set);
}

PermissionTable build_permission_table() {
  PermissionTable table;
  table.manifests = make_manifests();
  // Only the main window label is granted, and only the sets listed in kGrantedSets.
  resolve_grant(table.manifests, kGrantedSets, kMainWindowLabel, table);
  table.hasProgramManifest = false;
  return table;
}

}  // namespace quillon::config
