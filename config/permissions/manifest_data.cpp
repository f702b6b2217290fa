/*
 * Keeps, as constant tables, each module's command names, its default permission set and the
 * opener's address patterns, and builds permission manifests from them. make_manifests walks the
 * modules in table order. For each module, make_manifest makes a set named "default" holding the
 * listed identifiers, the optional scoped permission, and one allow and one deny permission per
 * command. Identifiers are made by permission_identifier, and command keys drop a leading "core:"
 * through module_key_name.
 */
#include "config/permissions/manifest_data.hpp"

#include <array>
#include <string>

namespace quillon::config {
namespace {

using sv = std::string_view;

// Core has no commands of its own; its default set only names the other modules' default sets by
// their full manifest names.
constexpr sv kCoreDefault[] = {
    "core:path:default",    "core:event:default", "core:window:default",
    "core:webview:default", "core:app:default",   "core:image:default",
    "core:resources:default", "core:menu:default", "core:tray:default",
};

// kShellVersionCommand sits between "supports_multiple_windows" and "version", which keeps the
// list in byte order.
constexpr sv kAppCommands[] = {
    "app_hide", "app_show", "bundle_type", "default_window_icon", "fetch_data_store_identifiers",
    "identifier", "name", "register_listener", "remove_data_store", "remove_listener",
    "set_app_theme", "set_dock_visibility", "supports_multiple_windows", kShellVersionCommand,
    "version",
};
// Entries are permission identifiers, not command names: "allow-toolkit-version" is
// permission_identifier("allow", kShellVersionCommand). Nothing here checks that a listed
// identifier exists in the manifest.
constexpr sv kAppDefault[] = {
    "allow-version", "allow-name", "allow-toolkit-version", "allow-identifier",
    "allow-bundle-type", "allow-register-listener", "allow-remove-listener",
    "allow-supports-multiple-windows",
};

constexpr sv kEventCommands[] = {"emit", "emit_to", "listen", "unlisten"};
constexpr sv kEventDefault[] = {"allow-listen", "allow-unlisten", "allow-emit", "allow-emit-to"};

constexpr sv kImageCommands[] = {"from_bytes", "from_path", "new", "rgba", "size"};
constexpr sv kImageDefault[] = {"allow-new", "allow-from-bytes", "allow-from-path", "allow-rgba",
                                "allow-size"};

constexpr sv kMenuCommands[] = {
    "append", "create_default", "get", "insert", "is_checked", "is_enabled", "items", "new",
    "popup", "prepend", "remove", "remove_at", "set_accelerator", "set_as_app_menu",
    "set_as_help_menu_for_nsapp", "set_as_window_menu", "set_as_windows_menu_for_nsapp",
    "set_checked", "set_enabled", "set_icon", "set_text", "text",
};
constexpr sv kMenuDefault[] = {
    "allow-new", "allow-append", "allow-prepend", "allow-insert", "allow-remove",
    "allow-remove-at", "allow-items", "allow-get", "allow-popup", "allow-create-default",
    "allow-set-as-app-menu", "allow-set-as-window-menu", "allow-text", "allow-set-text",
    "allow-is-enabled", "allow-set-enabled", "allow-set-accelerator",
    "allow-set-as-windows-menu-for-nsapp", "allow-set-as-help-menu-for-nsapp", "allow-is-checked",
    "allow-set-checked", "allow-set-icon",
};

constexpr sv kPathCommands[] = {"basename", "dirname", "extname", "is_absolute",
                                "join", "normalize", "resolve", "resolve_directory"};
// The default set keeps its own order, which differs from the command list's order.
constexpr sv kPathDefault[] = {"allow-resolve-directory", "allow-resolve", "allow-normalize",
                               "allow-join", "allow-dirname", "allow-extname", "allow-basename",
                               "allow-is-absolute"};

constexpr sv kResourcesCommands[] = {"close"};
constexpr sv kResourcesDefault[] = {"allow-close"};

constexpr sv kTrayCommands[] = {
    "get_by_id", "new", "remove_by_id", "set_icon", "set_icon_as_template",
    "set_icon_with_as_template", "set_menu", "set_show_menu_on_left_click", "set_temp_dir_path",
    "set_title", "set_tooltip", "set_visible",
};
constexpr sv kTrayDefault[] = {
    "allow-new", "allow-get-by-id", "allow-remove-by-id", "allow-set-icon", "allow-set-menu",
    "allow-set-tooltip", "allow-set-title", "allow-set-visible", "allow-set-temp-dir-path",
    "allow-set-icon-as-template", "allow-set-icon-with-as-template",
    "allow-set-show-menu-on-left-click",
};

constexpr sv kWebviewCommands[] = {
    "clear_all_browsing_data", "create_webview", "create_webview_window", "get_all_webviews",
    "internal_toggle_devtools", "print", "reparent", "set_webview_auto_resize",
    "set_webview_background_color", "set_webview_focus", "set_webview_position",
    "set_webview_size", "set_webview_zoom", "webview_close", "webview_hide", "webview_position",
    "webview_show", "webview_size",
};
// The webview default grants only two size and position queries, the window listing and the
// devtools toggle.
constexpr sv kWebviewDefault[] = {"allow-get-all-webviews", "allow-webview-position",
                                  "allow-webview-size", "allow-internal-toggle-devtools"};

constexpr sv kWindowCommands[] = {
    "activity_name", "available_monitors", "center", "close", "create", "current_monitor",
    "cursor_position", "destroy", "get_all_windows", "hide", "inner_position", "inner_size",
    "internal_toggle_maximize", "is_always_on_top", "is_closable", "is_decorated", "is_enabled",
    "is_focused", "is_fullscreen", "is_maximizable", "is_maximized", "is_minimizable",
    "is_minimized", "is_resizable", "is_visible", "maximize", "minimize", "monitor_from_point",
    "outer_position", "outer_size", "primary_monitor", "request_user_attention", "scale_factor",
    "scene_identifier", "set_always_on_bottom", "set_always_on_top", "set_background_color",
    "set_badge_count", "set_badge_label", "set_closable", "set_content_protected",
    "set_cursor_grab", "set_cursor_icon", "set_cursor_position", "set_cursor_visible",
    "set_decorations", "set_effects", "set_enabled", "set_focus", "set_focusable",
    "set_fullscreen", "set_icon", "set_ignore_cursor_events", "set_max_size", "set_maximizable",
    "set_min_size", "set_minimizable", "set_overlay_icon", "set_position", "set_progress_bar",
    "set_resizable", "set_shadow", "set_simple_fullscreen", "set_size", "set_size_constraints",
    "set_skip_taskbar", "set_theme", "set_title", "set_title_bar_style",
    "set_visible_on_all_workspaces", "show", "start_dragging", "start_resize_dragging", "theme",
    "title", "toggle_maximize", "unmaximize", "unminimize",
};
// The window default holds queries only, plus the internal maximize toggle; no setter is allowed
// by default.
constexpr sv kWindowDefault[] = {
    "allow-get-all-windows", "allow-scale-factor", "allow-inner-position",
    "allow-outer-position", "allow-inner-size", "allow-outer-size", "allow-is-fullscreen",
    "allow-is-minimized", "allow-is-maximized", "allow-is-focused", "allow-is-decorated",
    "allow-is-resizable", "allow-is-maximizable", "allow-is-minimizable", "allow-is-closable",
    "allow-is-visible", "allow-is-enabled", "allow-title", "allow-current-monitor",
    "allow-primary-monitor", "allow-monitor-from-point", "allow-available-monitors",
    "allow-cursor-position", "allow-theme", "allow-is-always-on-top", "allow-activity-name",
    "allow-scene-identifier", "allow-internal-toggle-maximize",
};

constexpr sv kOpenerCommands[] = {"open_path", "open_url", "reveal_item_in_dir"};
// "allow-default-urls" is not a per-command rule; it is the scoped permission declared for opener
// in kModules.
constexpr sv kOpenerDefault[] = {"allow-open-url", "allow-reveal-item-in-dir",
                                 "allow-default-urls"};
constexpr sv kOpenerDefaultUrls[] = {"mailto:*", "tel:*", "http://*", "https://*"};

// Opener is the only module with a scoped permission, so only its manifest gets one from
// make_manifest.
constexpr ModuleData kModules[] = {
    {"core", {}, kCoreDefault},
    {"core:app", kAppCommands, kAppDefault},
    {"core:event", kEventCommands, kEventDefault},
    {"core:image", kImageCommands, kImageDefault},
    {"core:menu", kMenuCommands, kMenuDefault},
    {"core:path", kPathCommands, kPathDefault},
    {"core:resources", kResourcesCommands, kResourcesDefault},
    {"core:tray", kTrayCommands, kTrayDefault},
    {"core:webview", kWebviewCommands, kWebviewDefault},
    {"core:window", kWindowCommands, kWindowDefault},
    {"opener", kOpenerCommands, kOpenerDefault, "allow-default-urls", kOpenerDefaultUrls},
};

constexpr sv kCorePrefix = "core:";

// Only the prefix "allow" fills allowedCommands, and any other prefix fills deniedCommands:
// ("allow", "open_url") gives "allow-open-url" allowing "open_url".
Permission rule_permission(std::string_view prefix, std::string_view command) {
  Permission p;
  p.identifier = permission_identifier(prefix, command);
  (prefix == "allow" ? p.allowedCommands : p.deniedCommands).emplace_back(command);
  return p;
}

// Allows no command; its scope entries are maps {"url": pattern}, kept as text.
Permission url_scope_permission(std::string_view identifier, std::span<const sv> urls) {
  Permission p;
  p.identifier = std::string(identifier);
  std::vector<ScopeValue> entries;
  for (sv url : urls) {
    // Each entry is an object with the single key "url", the only shape the checker's read_entries
    // accepts.
    ScopeValue entry = ScopeValue::object();
    entry["url"] = std::string(url);
    entries.push_back(std::move(entry));
  }
  p.scopeAllow = std::move(entries);
  return p;
}

}  // namespace

std::span<const ModuleData> module_data() { return kModules; }

// The "_" to "-" rewrite works like this: ("deny", "remove_at") gives "deny-remove-at".
std::string permission_identifier(std::string_view prefix, std::string_view command) {
  std::string id(prefix);
  id += '-';
  for (char c : command) id += c == '_' ? '-' : c;
  return id;
}

std::string_view module_key_name(std::string_view manifestName) {
  // "core:window" becomes "window", and "opener" is returned unchanged.
  if (manifestName.starts_with(kCorePrefix)) manifestName.remove_prefix(kCorePrefix.size());
  return manifestName;
}

// ("core:menu", "set_text") gives "plugin:menu|set_text".
std::string command_key(std::string_view manifestName, std::string_view command) {
  std::string key = "plugin:";
  key += module_key_name(manifestName);
  key += '|';
  key += command;
  return key;
}

ModuleManifest make_manifest(const ModuleData& data) {
  ModuleManifest manifest;
  // The set is named "default" and has an empty description.
  PermissionSet set{"default", "", {}};
  for (sv id : data.defaultSet) set.permissions.emplace_back(id);
  manifest.defaultSet = std::move(set);
  // The scoped permission is added before the per-command rules.
  if (!data.scopedPermission.empty()) {
    auto p = url_scope_permission(data.scopedPermission, data.scopeUrls);
    manifest.permissions.emplace(p.identifier, std::move(p));
  }
  // All allow rules for the module are added first, then all deny rules.
  for (sv prefix : {sv("allow"), sv("deny")}) {
    for (sv command : data.commands) {
      auto p = rule_permission(prefix, command);
      manifest.permissions.emplace(p.identifier, std::move(p));
    }
  }
  return manifest;
}

OrderedMap<ModuleManifest> make_manifests() {
  OrderedMap<ModuleManifest> manifests;
  // Manifests are keyed by the full manifest name, so "core:" stays in the key.
  for (const ModuleData& data : kModules) manifests.emplace(std::string(data.name), make_manifest(data));
  return manifests;
}

}  // namespace quillon::config
