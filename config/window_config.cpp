/*
 * Builds the main window's settings and turns a WindowConfig into a JSON object keyed by setting
 * name. Small helpers map each non-trivial field type to JSON: absent optionals become null, enums
 * become their setting names, and variants take the shape of the held alternative. Keys are
 * written in a fixed order, which nlohmann::ordered_json keeps in the output.
 */
#include "config/window_config.hpp"

namespace quillon::config {
namespace {

using json = nlohmann::ordered_json;

// Converts with `to` when a value is set and gives null otherwise; the second overload uses json's
// own conversion for plain values.
template <class T, class F>
json optional_json(const std::optional<T>& value, F&& to) {
  return value ? to(*value) : json(nullptr);
}
template <class T>
json optional_json(const std::optional<T>& value) {
  return value ? json(*value) : json(nullptr);
}

json rgba_json(const Rgba& c) { return json::array({c.red, c.green, c.blue, c.alpha}); }

json url_json(const WindowUrl& url) {
  // An app page becomes {"app": path} and an external address {"external": its re-serialised
  // text}, so a reader can tell the alternatives apart.
  if (const auto* page = std::get_if<AppPage>(&url)) return json{{"app", page->path.string()}};
  return json{{"external", std::get<WebAddress>(url).text}};
}

json overflow_json(const PreventOverflow& value) {
  // A bool stays a bare true/false; a margin becomes an object with width and height.
  if (const auto* flag = std::get_if<bool>(&value)) return *flag;
  const auto& margin = std::get<PixelMargin>(value);
  return json{{"width", margin.width}, {"height", margin.height}};
}

json effects_json(const WindowEffects& e) {
  return json{{"effects", e.effects},
              {"state", optional_json(e.state)},
              {"radius", optional_json(e.radius)},
              {"color", optional_json(e.color, rgba_json)}};
}

// Theme has two enumerators, so anything other than light maps to "dark".
const char* theme_name(Theme t) { return t == Theme::light ? "light" : "dark"; }

const char* title_bar_name(TitleBarStyle s) {
  switch (s) {
    case TitleBarStyle::visible: return "visible";
    case TitleBarStyle::transparent: return "transparent";
    case TitleBarStyle::overlay: return "overlay";
  }
  // Reached only for a value outside the enumerators, such as one cast from an integer; it falls
  // back to the first name.
  return "visible";
}

const char* throttling_name(BackgroundThrottling b) {
  switch (b) {
    case BackgroundThrottling::disabled: return "disabled";
    case BackgroundThrottling::suspend: return "suspend";
    case BackgroundThrottling::throttle: return "throttle";
  }
  return "disabled";
}

}  // namespace

// Only the title and sizes are set here; every other field keeps its WindowConfig default,
// including the main window label and the start page.
WindowConfig main_window_config() {
  WindowConfig window;
  window.title = std::string(kMainWindowTitle);
  window.width = kMainWindowWidth;
  window.height = kMainWindowHeight;
  window.minWidth = kMainWindowMinWidth;
  window.minHeight = kMainWindowMinHeight;
  return window;
}

nlohmann::ordered_json window_config_keys(const WindowConfig& w) {
  json out;
  out["label"] = w.label;
  out["create"] = w.create;
  out["url"] = url_json(w.url);
  out["userAgent"] = optional_json(w.userAgent);
  out["dragDropEnabled"] = w.dragDropEnabled;
  out["center"] = w.center;
  out["x"] = optional_json(w.x);
  out["y"] = optional_json(w.y);
  out["width"] = w.width;
  out["height"] = w.height;
  out["minWidth"] = optional_json(w.minWidth);
  out["minHeight"] = optional_json(w.minHeight);
  out["maxWidth"] = optional_json(w.maxWidth);
  out["maxHeight"] = optional_json(w.maxHeight);
  // Written as null, a bare bool, or a width/height object.
  out["preventOverflow"] = optional_json(w.preventOverflow, overflow_json);
  out["resizable"] = w.resizable;
  out["maximizable"] = w.maximizable;
  out["minimizable"] = w.minimizable;
  out["closable"] = w.closable;
  out["title"] = w.title;
  out["fullscreen"] = w.fullscreen;
  out["focus"] = w.focus;
  out["focusable"] = w.focusable;
  out["transparent"] = w.transparent;
  out["maximized"] = w.maximized;
  out["visible"] = w.visible;
  out["decorations"] = w.decorations;
  out["alwaysOnBottom"] = w.alwaysOnBottom;
  out["alwaysOnTop"] = w.alwaysOnTop;
  out["visibleOnAllWorkspaces"] = w.visibleOnAllWorkspaces;
  out["contentProtected"] = w.contentProtected;
  out["skipTaskbar"] = w.skipTaskbar;
  out["windowClassname"] = optional_json(w.windowClassname);
  // Written through theme_name, giving "light", "dark" or null.
  out["theme"] = optional_json(w.theme, theme_name);
  out["titleBarStyle"] = title_bar_name(w.titleBarStyle);
  out["trafficLightPosition"] = optional_json(w.trafficLightPosition, [](const LogicalPosition& p) {
    return json{{"x", p.x}, {"y", p.y}};
  });
  out["hiddenTitle"] = w.hiddenTitle;
  out["acceptFirstMouse"] = w.acceptFirstMouse;
  out["tabbingIdentifier"] = optional_json(w.tabbingIdentifier);
  out["additionalBrowserArgs"] = optional_json(w.additionalBrowserArgs);
  out["shadow"] = w.shadow;
  out["windowEffects"] = optional_json(w.windowEffects, effects_json);
  out["incognito"] = w.incognito;
  out["parent"] = optional_json(w.parent);
  // A proxy address is written as its re-serialised text.
  out["proxyUrl"] = optional_json(w.proxyUrl, [](const WebAddress& a) { return json(a.text); });
  out["zoomHotkeysEnabled"] = w.zoomHotkeysEnabled;
  out["browserExtensionsEnabled"] = w.browserExtensionsEnabled;
  out["useHttpsScheme"] = w.useHttpsScheme;
  out["devtools"] = optional_json(w.devtools);
  out["backgroundColor"] = optional_json(w.backgroundColor, rgba_json);
  // An absent setting is written as null rather than "disabled".
  out["backgroundThrottling"] = optional_json(w.backgroundThrottling, throttling_name);
  out["javascriptDisabled"] = w.javascriptDisabled;
  out["allowLinkPreview"] = w.allowLinkPreview;
  out["disableInputAccessoryView"] = w.disableInputAccessoryView;
  out["dataDirectory"] = optional_json(w.dataDirectory, [](const std::filesystem::path& p) {
    return json(p.string());
  });
  out["dataStoreIdentifier"] = optional_json(w.dataStoreIdentifier);
  // ScrollBarStyle::standard is written as "default" and the other enumerator as "fluentOverlay".
  out["scrollBarStyle"] =
      w.scrollBarStyle == ScrollBarStyle::standard ? "default" : "fluentOverlay";
  out["activityName"] = optional_json(w.activityName);
  out["createdByActivityName"] = optional_json(w.createdByActivityName);
  out["requestedBySceneIdentifier"] = optional_json(w.requestedBySceneIdentifier);
  out["generalAutofillEnabled"] = w.generalAutofillEnabled;
  return out;
}

}  // namespace quillon::config
