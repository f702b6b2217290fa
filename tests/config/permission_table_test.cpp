/*
 * Checks the table built by build_permission_table against expectations written out by hand. It
 * covers the allowed grant keys of the form "plugin:<module>|<command>" and their counts per
 * module, the manifest names and permission totals, the single opener global scope, and the
 * allow/deny naming rule inside each manifest. A cross-check rebuilds the grant keys from the core
 * default set plus "opener:default" and compares them with the stored keys. The last test calls
 * resolve_grant on a manifest made in the test to see a scoped permission get a command scope.
 */
#include <gtest/gtest.h>

#include <set>

#include "config/permissions/manifest_data.hpp"
#include "config/permissions/permission_table.hpp"

namespace quillon::config {
namespace {

// A function-local static, built on the first call and then shared by every test; it is const, so
// no test can change what the others see.
const PermissionTable& table() {
  static const PermissionTable t = build_permission_table();
  return t;
}

// The granted commands by module, written out independently of the manifests.
const std::map<std::string, std::vector<std::string>> kGrantedCommands = {
    {"app", {"bundle_type", "identifier", "name", "register_listener", "remove_listener",
             "supports_multiple_windows", std::string(kShellVersionCommand), "version"}},
    {"event", {"emit", "emit_to", "listen", "unlisten"}},
    {"image", {"from_bytes", "from_path", "new", "rgba", "size"}},
    {"menu", {"append", "create_default", "get", "insert", "is_checked", "is_enabled", "items", "new", "popup",
              "prepend", "remove", "remove_at", "set_accelerator", "set_as_app_menu", "set_as_help_menu_for_nsapp",
              "set_as_window_menu", "set_as_windows_menu_for_nsapp", "set_checked", "set_enabled", "set_icon",
              "set_text", "text"}},
    {"opener", {"open_url", "reveal_item_in_dir"}},
    {"path", {"basename", "dirname", "extname", "is_absolute", "join", "normalize", "resolve", "resolve_directory"}},
    {"resources", {"close"}},
    {"tray", {"get_by_id", "new", "remove_by_id", "set_icon", "set_icon_as_template", "set_icon_with_as_template",
              "set_menu", "set_show_menu_on_left_click", "set_temp_dir_path", "set_title", "set_tooltip",
              "set_visible"}},
    {"webview", {"get_all_webviews", "internal_toggle_devtools", "webview_position", "webview_size"}},
    {"window", {"activity_name", "available_monitors", "current_monitor", "cursor_position", "get_all_windows",
                "inner_position", "inner_size", "internal_toggle_maximize", "is_always_on_top", "is_closable",
                "is_decorated", "is_enabled", "is_focused", "is_fullscreen", "is_maximizable", "is_maximized",
                "is_minimizable", "is_minimized", "is_resizable", "is_visible", "monitor_from_point",
                "outer_position", "outer_size", "primary_monitor", "scale_factor", "scene_identifier", "theme",
                "title"}},
};

TEST(PermissionTable, Census) {
  const auto& t = table();
  std::map<std::string, std::size_t> perModule;
  std::set<std::string> expectedKeys, keys;
  for (const auto& [module, commands] : kGrantedCommands) {
    for (const auto& c : commands) expectedKeys.insert("plugin:" + module + "|" + c);
  }
  for (const auto& [key, grants] : t.allowedGrants) {
    keys.insert(key);
    // Skips the 7 characters of "plugin:" and stops at the bar: for "plugin:app|name" find('|') is
    // 10, so substr(7, 3) gives "app".
    ++perModule[key.substr(7, key.find('|') - 7)];
    // Each key holds exactly one grant; the next test relies on this when it reads grants.front().
    ASSERT_EQ(grants.size(), 1u) << key;
  }
  EXPECT_EQ(keys, expectedKeys);
  // 94 is the sum of the per-module counts below: 28+22+12+8+8+5+4+4+2+1.
  EXPECT_EQ(t.allowedGrants.size(), 94u);
  const std::map<std::string, std::size_t> expectedCounts{{"window", 28}, {"menu", 22}, {"tray", 12}, {"app", 8},
                                                          {"path", 8},    {"image", 5}, {"event", 4}, {"webview", 4},
                                                          {"opener", 2},  {"resources", 1}};
  EXPECT_EQ(perModule, expectedCounts);
  EXPECT_TRUE(t.deniedGrants.empty());
  EXPECT_TRUE(t.commandScopes.empty());
  EXPECT_FALSE(t.hasProgramManifest);

  std::size_t permissions = 0;
  std::vector<std::string> names;
  for (const auto& [name, manifest] : t.manifests) {
    names.push_back(name);
    permissions += manifest.permissions.size();
  }
  // The expected names are in byte order ("core" before "core:app" as a prefix, "opener" last), so
  // this also checks that manifests iterate in that order.
  EXPECT_EQ(names, (std::vector<std::string>{"core", "core:app", "core:event", "core:image", "core:menu", "core:path",
                                             "core:resources", "core:tray", "core:webview", "core:window", "opener"}));
  // 333 is the sum of the permission counts in the parameter list further down:
  // 0+30+8+10+44+16+2+24+36+156+7.
  EXPECT_EQ(permissions, 333u);
}

// Every stored grant must be a LocalContext limited to the single window "main", with no webviews
// and no scope id.
TEST(PermissionTable, EveryGrantIsLocalForTheMainWindowOnly) {
  for (const auto& [key, grants] : table().allowedGrants) {
    const CommandGrant& g = grants.front();
    EXPECT_TRUE(std::holds_alternative<LocalContext>(g.context)) << key;
    // ASSERT rather than EXPECT, so windows[0] below is never read from an empty list.
    ASSERT_EQ(g.windows.size(), 1u) << key;
    EXPECT_EQ(g.windows[0].text(), "main");
    EXPECT_TRUE(g.webviews.empty()) << key;
    EXPECT_FALSE(g.scopeId) << key;
  }
}

TEST(PermissionTable, OpenerGlobalScope) {
  const auto& scopes = table().globalScopes;
  ASSERT_EQ(scopes.size(), 1u);
  const GlobalScope& opener = scopes.at("opener");
  // The comparison is on vectors, so the order of the four url patterns matters as well as their
  // values.
  const std::vector<ScopeValue> expected{{{"url", "mailto:*"}}, {{"url", "tel:*"}}, {{"url", "http://*"}},
                                         {{"url", "https://*"}}};
  EXPECT_EQ(opener.allow, expected);
  EXPECT_TRUE(opener.deny.empty());
}

// The expected size of one manifest: its total permission count and the number of entries in its
// default set.
struct ManifestShape {
  const char* name;
  std::size_t permissions;
  std::size_t defaultEntries;
};
// Lets gtest name a failing parameter by its manifest name instead of dumping the struct's bytes.
void PrintTo(const ManifestShape& c, std::ostream* os) { *os << c.name; }

class Manifests : public ::testing::TestWithParam<ManifestShape> {};

TEST_P(Manifests, FollowTheAllowDenyRule) {
  const auto& shape = GetParam();
  const ModuleManifest& m = table().manifests.at(shape.name);
  EXPECT_EQ(m.permissions.size(), shape.permissions);
  EXPECT_TRUE(m.permissionSets.empty());
  EXPECT_FALSE(m.globalScopeSchema);
  // ASSERT, because the rest of the test dereferences defaultSet.
  ASSERT_TRUE(m.defaultSet);
  EXPECT_EQ(m.defaultSet->identifier, "default");
  EXPECT_EQ(m.defaultSet->description, "");
  EXPECT_EQ(m.defaultSet->permissions.size(), shape.defaultEntries);
  std::set<std::string> distinct(m.defaultSet->permissions.begin(), m.defaultSet->permissions.end());
  // The set drops duplicates, so equal sizes prove that no default entry repeats.
  EXPECT_EQ(distinct.size(), shape.defaultEntries) << "no entry repeats";
  for (const auto& [id, p] : m.permissions) {
    EXPECT_EQ(id, p.identifier);
    EXPECT_FALSE(p.description || p.platforms || p.version || p.scopeDeny) << id;
    // This identifier carries an allow scope and no commands, so the one-command rule below cannot
    // apply to it.
    if (id == "allow-default-urls") continue;
    EXPECT_FALSE(p.scopeAllow) << id;
    // For example, "deny-emit-to" gives allow false, so named is deniedCommands {"emit_to"}, and
    // permission_identifier("deny", "emit_to") must give back "deny-emit-to".
    const bool allow = id.starts_with("allow-");
    const auto& named = allow ? p.allowedCommands : p.deniedCommands;
    const auto& other = allow ? p.deniedCommands : p.allowedCommands;
    ASSERT_EQ(named.size(), 1u) << id;
    EXPECT_TRUE(other.empty()) << id;
    EXPECT_EQ(permission_identifier(allow ? "allow" : "deny", named[0]), id);
  }
  // Every default entry is an allow permission of the same manifest (or, in core, a set name).
  for (const auto& entry : m.defaultSet->permissions) {
    // core has no permissions of its own; its default entries name the default sets of other
    // manifests.
    if (std::string(shape.name) == "core") {
      EXPECT_TRUE(entry.ends_with(":default")) << entry;
    } else {
      EXPECT_TRUE(entry.starts_with("allow-") && m.permissions.count(entry)) << shape.name << " " << entry;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(
    All, Manifests,
    ::testing::Values(ManifestShape{"core", 0, 9}, ManifestShape{"core:app", 30, 8}, ManifestShape{"core:event", 8, 4},
                      ManifestShape{"core:image", 10, 5}, ManifestShape{"core:menu", 44, 22},
                      ManifestShape{"core:path", 16, 8}, ManifestShape{"core:resources", 2, 1},
                      ManifestShape{"core:tray", 24, 12}, ManifestShape{"core:webview", 36, 4},
                      ManifestShape{"core:window", 156, 28}, ManifestShape{"opener", 7, 3}),
    [](const auto& info) {
      std::string n = info.param.name;
      // Parameter names may not contain ':', so "core:app" becomes "core_app".
      for (char& c : n) c = c == ':' ? '_' : c;
      return n;
    });

// Rebuilds every grant key from the default sets: each set named in core's default, plus opener's.
TEST(PermissionTable, CrossCheckGrantsAgainstTheDefaultSets) {
  const auto& manifests = table().manifests;
  std::set<std::string> derived;
  const auto& core = *manifests.at("core").defaultSet;
  std::vector<std::string> sets(core.permissions.begin(), core.permissions.end());
  sets.push_back("opener:default");
  for (const auto& set : sets) {
    // Drops the 8 characters of ":default": "core:app:default" becomes "core:app".
    const std::string manifestName = set.substr(0, set.size() - std::string(":default").size());
    const ModuleManifest& m = manifests.at(manifestName);
    // Grant keys use the bare module, so "core:app" becomes "app" while "opener" is kept as it is.
    const std::string module = manifestName.starts_with("core:") ? manifestName.substr(5) : manifestName;
    for (const auto& id : m.defaultSet->permissions) {
      // A default entry with no allowed commands, such as allow-default-urls, adds no key here.
      for (const auto& c : m.permissions.at(id).allowedCommands) derived.insert("plugin:" + module + "|" + c);
    }
  }
  std::set<std::string> stored;
  for (const auto& [key, grants] : table().allowedGrants) stored.insert(key);
  EXPECT_EQ(derived, stored);
}

TEST(PermissionTable, SampleLookups) {
  const auto& ms = table().manifests;
  const auto& denyEmitTo = ms.at("core:event").permissions.at("deny-emit-to");
  EXPECT_TRUE(denyEmitTo.allowedCommands.empty());
  EXPECT_EQ(denyEmitTo.deniedCommands, std::vector<std::string>{"emit_to"});
  EXPECT_EQ(ms.at("core:app").permissions.at("allow-fetch-data-store-identifiers").allowedCommands,
            std::vector<std::string>{"fetch_data_store_identifiers"});
  EXPECT_EQ(ms.at("core:menu").permissions.at("allow-remove").allowedCommands, std::vector<std::string>{"remove"});
  EXPECT_EQ(ms.at("core:path").permissions.at("allow-resolve").allowedCommands, std::vector<std::string>{"resolve"});
  EXPECT_EQ(ms.at("core:window").permissions.at("allow-set-visible-on-all-workspaces").allowedCommands,
            std::vector<std::string>{"set_visible_on_all_workspaces"});
  const auto& urls = ms.at("opener").permissions.at("allow-default-urls");
  EXPECT_TRUE(urls.allowedCommands.empty() && urls.deniedCommands.empty());
  ASSERT_TRUE(urls.scopeAllow);
  EXPECT_EQ(urls.scopeAllow->size(), 4u);
  EXPECT_FALSE(urls.scopeDeny);

  // Byte order of identifiers: "-" sorts before letters, a prefix before its extensions.
  const auto& window = ms.at("core:window").permissions;
  // Gives the key that follows id in the map's iteration order.
  auto after = [&](const char* id) { return std::next(window.find(id))->first; };
  // All allow-ids sort before deny-ids ('a' < 'd'), so the last allow is followed by the first
  // deny.
  EXPECT_EQ(after("allow-unminimize"), "deny-activity-name");
  // '-' sorts before any letter, so "max-" comes before "maxi".
  EXPECT_LT(std::string("allow-set-max-size"), std::string("allow-set-maximizable"));
  EXPECT_EQ(after("allow-set-title"), "allow-set-title-bar-style");

  const auto& windowDefault = ms.at("core:window").defaultSet->permissions;
  EXPECT_EQ(windowDefault.front(), "allow-get-all-windows");
  // Index 24 of core:window's 28 default entries; the order of the default set is its own and is
  // not byte order.
  EXPECT_EQ(windowDefault[24], "allow-is-always-on-top");
  EXPECT_EQ(windowDefault.back(), "allow-internal-toggle-maximize");
  EXPECT_EQ(ms.at("opener").defaultSet->permissions,
            (std::vector<std::string>{"allow-open-url", "allow-reveal-item-in-dir", "allow-default-urls"}));
}

TEST(PermissionTable, ResolvingAScopedCommandPermissionGivesItACommandScope) {
  ModuleManifest m;
  // One permission that allows command "x" and carries a url scope value.
  Permission p{"allow-x", std::nullopt, {"x"}, {}, std::vector<ScopeValue>{{{"url", "a*"}}}, std::nullopt, std::nullopt, std::nullopt};
  m.permissions.emplace("allow-x", p);
  m.defaultSet = PermissionSet{"default", "", {"allow-x"}};
  OrderedMap<ModuleManifest> manifests;
  manifests.emplace("demo", m);
  PermissionTable t;
  const std::string_view sets[] = {"demo:default"};
  // Resolves the "demo:default" set for window "main" into t.
  resolve_grant(manifests, sets, "main", t);
  ASSERT_EQ(t.allowedGrants.count("plugin:demo|x"), 1u);
  const auto& grant = t.allowedGrants.at("plugin:demo|x").front();
  // A scoped command permission must give its grant a scope id that indexes an entry in
  // t.commandScopes, and must leave globalScopes untouched.
  ASSERT_TRUE(grant.scopeId);
  EXPECT_EQ(t.commandScopes.at(*grant.scopeId).allow.size(), 1u);
  EXPECT_TRUE(t.globalScopes.empty());
}

}  // namespace
}  // namespace quillon::config
