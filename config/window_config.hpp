/*
 * Declares the record of one window's settings, with defaults set in the member initialisers, plus
 * the small value types some fields use and the two functions that build the main window and list
 * its keys. Each type defaults operator==, so whole configurations can be compared field by field.
 */
#pragma once
// The settings of one window and its web view, every key with its default.
#include <array>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include <nlohmann/json.hpp>

#include "config/app_constants.hpp"
#include "config/web_address.hpp"

namespace quillon::config {

// A page of the application, relative to the app origin.
struct AppPage {
  std::filesystem::path path;
  bool operator==(const AppPage&) const = default;
};
using WindowUrl = std::variant<AppPage, WebAddress>;

// The margin used when preventOverflow holds this alternative instead of a bool.
struct PixelMargin {
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  bool operator==(const PixelMargin&) const = default;
};
using PreventOverflow = std::variant<bool, PixelMargin>;

struct LogicalPosition {
  double x = 0;
  double y = 0;
  bool operator==(const LogicalPosition&) const = default;
};

// Four 0–255 channels, written out in this order by rgba_json.
struct Rgba {
  std::uint8_t red = 0, green = 0, blue = 0, alpha = 0;
  bool operator==(const Rgba&) const = default;
};

struct WindowEffects {
  std::vector<std::string> effects;
  std::optional<std::string> state;
  std::optional<double> radius;
  std::optional<Rgba> color;
  bool operator==(const WindowEffects&) const = default;
};

enum class Theme { light, dark };
enum class TitleBarStyle { visible, transparent, overlay };
enum class BackgroundThrottling { disabled, suspend, throttle };
// standard is written as "default" in the settings keys.
enum class ScrollBarStyle { standard, fluent_overlay };

// Placeholder title of a record that names none; the main window always sets its own.
inline constexpr std::string_view kDefaultWindowTitle = "Untitled window";

struct WindowConfig {
  // The default label is the main window's, so a default-built record already describes the main
  // window.
  std::string label{kMainWindowLabel};
  bool create = true;
  // Starts at the start page of the app origin unless set to an external WebAddress.
  WindowUrl url = AppPage{std::filesystem::path(std::string(kStartPage))};
  std::optional<std::string> userAgent;
  bool dragDropEnabled = true;
  bool center = false;
  std::optional<double> x;
  std::optional<double> y;
  // Size defaults of 800 by 600; main_window_config replaces them with its own constants.
  double width = 800;
  double height = 600;
  std::optional<double> minWidth;
  std::optional<double> minHeight;
  std::optional<double> maxWidth;
  std::optional<double> maxHeight;
  // Absent means not set; when set, it holds either a flag or a pixel margin.
  std::optional<PreventOverflow> preventOverflow;
  bool resizable = true;
  bool maximizable = true;
  bool minimizable = true;
  bool closable = true;
  // main_window_config overwrites this placeholder.
  std::string title{kDefaultWindowTitle};
  bool fullscreen = false;
  bool focus = true;
  bool focusable = true;
  bool transparent = false;
  bool maximized = false;
  bool visible = true;
  bool decorations = true;
  bool alwaysOnBottom = false;
  bool alwaysOnTop = false;
  bool visibleOnAllWorkspaces = false;
  bool contentProtected = false;
  bool skipTaskbar = false;
  std::optional<std::string> windowClassname;
  std::optional<Theme> theme;
  TitleBarStyle titleBarStyle = TitleBarStyle::visible;
  std::optional<LogicalPosition> trafficLightPosition;
  bool hiddenTitle = false;
  bool acceptFirstMouse = false;
  std::optional<std::string> tabbingIdentifier;
  std::optional<std::string> additionalBrowserArgs;
  bool shadow = true;
  std::optional<WindowEffects> windowEffects;
  bool incognito = false;
  std::optional<std::string> parent;
  std::optional<WebAddress> proxyUrl;
  bool zoomHotkeysEnabled = false;
  bool browserExtensionsEnabled = false;
  bool useHttpsScheme = false;
  // Optional flags stay absent rather than false, so window_config_keys writes null for them.
  std::optional<bool> devtools;
  std::optional<Rgba> backgroundColor;
  std::optional<BackgroundThrottling> backgroundThrottling;
  bool javascriptDisabled = false;
  bool allowLinkPreview = true;
  bool disableInputAccessoryView = false;
  std::optional<std::filesystem::path> dataDirectory;
  // Exactly 16 bytes when present; nlohmann's array conversion writes it as a list of numbers.
  std::optional<std::array<std::uint8_t, 16>> dataStoreIdentifier;
  ScrollBarStyle scrollBarStyle = ScrollBarStyle::standard;
  std::optional<std::string> activityName;
  std::optional<std::string> createdByActivityName;
  std::optional<std::string> requestedBySceneIdentifier;
  bool generalAutofillEnabled = true;

  // Comparison covers every field, including the url variant and the optional sub-records.
  bool operator==(const WindowConfig&) const = default;
};

// The program's one window.
WindowConfig main_window_config();

// Every key under its settings name, in record order (absent values as null).
nlohmann::ordered_json window_config_keys(const WindowConfig& window);

}  // namespace quillon::config
