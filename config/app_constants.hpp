#pragma once
// The program's compiled-in identity and the values every part of the native side agrees on.
#include <string_view>

namespace quillon::config {

inline constexpr std::string_view kProductName = "quillon";
inline constexpr std::string_view kVersionText = "0.1.4";
inline constexpr std::string_view kIdentifier = "io.tarnwick.quillon";
inline constexpr std::string_view kAuthors = "Tarnwick Software";
inline constexpr std::string_view kDescription = "a bookmark management app";
inline constexpr std::string_view kPackageName = "quillon";

inline constexpr std::string_view kDevServerUrl = "http://localhost:1420/";
inline constexpr std::string_view kFrontendFolder = "../dist";
inline constexpr std::string_view kBundleIcons[] = {
    "icons/32x32.png", "icons/128x128.png", "icons/128x128@2x.png", "icons/icon.icns", "icons/icon.ico",
};

inline constexpr std::string_view kMainWindowLabel = "main";
inline constexpr std::string_view kStartPage = "index.html";
inline constexpr std::string_view kMainWindowTitle = "Quillon";
inline constexpr double kMainWindowWidth = 1200;
inline constexpr double kMainWindowHeight = 800;
inline constexpr double kMainWindowMinWidth = 800;
inline constexpr double kMainWindowMinHeight = 600;

// Fixed for every release: local storage belongs to this origin, so changing it loses the library.
inline constexpr std::string_view kAppOriginScheme = "quillon";
inline constexpr std::string_view kAppOriginHost = "localhost";
inline constexpr std::string_view kAppOrigin = "quillon://localhost";

// Tells the page's bridge that no isolating intermediate page runs.
inline constexpr std::string_view kPagePattern = "brownfield";

}  // namespace quillon::config
