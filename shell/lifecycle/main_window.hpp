#pragma once
#include <optional>
#include <string>

#include "common/webkit_compat.hpp"
#include "config/icon_image.hpp"
#include "config/window_config.hpp"

namespace quillon::shell {

struct WindowParts {
  GtkWidget* window;    // owned by GTK until destroyed
  WebKitWebView* view;  // a child of `window`
};

struct ViewSetup {
  WebKitWebContext* context;
  WebKitUserContentManager* scripts;
  bool automation;
  const std::optional<config::IconImage>* icon;
};

// The start address of a window record: the app origin's root for "index.html".
std::string start_address(const config::WindowUrl& url);

// A window and its web view, shown and loading its page.
WindowParts create_window(const config::WindowConfig& window, const ViewSetup& setup);

// Takes the window off the screen at once while its page runs on at the pace of a shown one.
void withdraw_window(GtkWidget* window);

}  // namespace quillon::shell
