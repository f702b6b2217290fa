#include "lifecycle/main_window.hpp"

#include <cmath>
#include <string>

#include "common/gobject_ptr.hpp"
#include "common/shell_protocol.hpp"

namespace quillon::shell {

namespace {
int logical(double pixels) { return static_cast<int>(std::lround(pixels)); }

void set_icon(GtkWindow* window, const config::IconImage& icon) {
  auto bytes = icon.bytes();
  if (bytes.size() < std::size_t{icon.width} * icon.height * 4 || icon.width == 0) return;
  GBytesPtr data(g_bytes_new(bytes.data(), bytes.size()));
  auto pixbuf = adopt(gdk_pixbuf_new_from_bytes(data.get(), GDK_COLORSPACE_RGB, TRUE, 8,
                                                static_cast<int>(icon.width),
                                                static_cast<int>(icon.height),
                                                static_cast<int>(icon.width * 4)));
  gtk_window_set_icon(window, pixbuf.get());
}

void apply_window_settings(GtkWindow* window, const config::WindowConfig& config) {
  gtk_window_set_title(window, config.title.c_str());
  gtk_window_set_default_size(window, logical(config.width), logical(config.height));
  gtk_window_set_resizable(window, config.resizable);
  gtk_window_set_decorated(window, config.decorations);
  gtk_window_set_deletable(window, config.closable);
  gtk_window_set_keep_above(window, config.alwaysOnTop);
  gtk_window_set_skip_taskbar_hint(window, config.skipTaskbar);
  gtk_window_set_accept_focus(window, config.focusable);
  if (config.center) gtk_window_set_position(window, GTK_WIN_POS_CENTER);
  if (config.maximized) gtk_window_maximize(window);
  if (config.fullscreen) gtk_window_fullscreen(window);
  if (config.minWidth || config.minHeight || config.maxWidth || config.maxHeight) {
    GdkGeometry hints{};
    int mask = 0;
    if (config.minWidth || config.minHeight) {
      hints.min_width = logical(config.minWidth.value_or(0));
      hints.min_height = logical(config.minHeight.value_or(0));
      mask |= GDK_HINT_MIN_SIZE;
    }
    if (config.maxWidth || config.maxHeight) {
      hints.max_width = logical(config.maxWidth.value_or(G_MAXSHORT));
      hints.max_height = logical(config.maxHeight.value_or(G_MAXSHORT));
      mask |= GDK_HINT_MAX_SIZE;
    }
    gtk_window_set_geometry_hints(window, nullptr, &hints, static_cast<GdkWindowHints>(mask));
  }
}

// Until the page paints, the window shows the background of the page's default theme, the dark
// one: a light window would flash at every start in that theme. (The stylesheet's dark
// `--background`, oklch(14.5% 0 0), in sRGB.)
constexpr int kStartGrey = 10;

void paint_start_background(GtkWidget* window, WebKitWebView* view) {
  const std::string grey = std::to_string(kStartGrey);
  const std::string rule = "window { background-color: rgb(" + grey + ", " + grey + ", " + grey + "); }";
  auto css = adopt(gtk_css_provider_new());
  gtk_css_provider_load_from_data(css.get(), rule.c_str(), -1, nullptr);
  gtk_style_context_add_provider(gtk_widget_get_style_context(window), GTK_STYLE_PROVIDER(css.get()),
                                 GTK_STYLE_PROVIDER_PRIORITY_APPLICATION);
  const GdkRGBA colour{kStartGrey / 255.0, kStartGrey / 255.0, kStartGrey / 255.0, 1.0};
  webkit_web_view_set_background_color(view, &colour);
}
}  // namespace

std::string start_address(const config::WindowUrl& url) {
  if (const auto* page = std::get_if<config::AppPage>(&url)) {
    std::string root = std::string(protocol::kAppOrigin) + "/";
    const std::string path = page->path.generic_string();
    return path == "index.html" ? root : root + path;
  }
  return std::get<config::WebAddress>(url).text;
}

WindowParts create_window(const config::WindowConfig& config, const ViewSetup& setup) {
  GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  apply_window_settings(GTK_WINDOW(window), config);
  if (setup.icon && *setup.icon) set_icon(GTK_WINDOW(window), **setup.icon);

  // Compositing on the GPU costs the page process some 75 MiB at start (more than a bare page
  // pays for it) and delays the first frame; this page draws well on the CPU.
  // A page kept for going back is frozen with its IndexedDB work under way, and the next page's
  // open of the database, or its writes, then wait behind it for good; the app never goes back.
  auto settings = adopt(webkit_settings_new_with_settings(
      "hardware-acceleration-policy", WEBKIT_HARDWARE_ACCELERATION_POLICY_NEVER,
      "enable-page-cache", FALSE, nullptr));
  auto* view = WEBKIT_WEB_VIEW(g_object_new(WEBKIT_TYPE_WEB_VIEW,
                                            "web-context", setup.context,
                                            "settings", settings.get(),
                                            "user-content-manager", setup.scripts,
                                            "is-controlled-by-automation", setup.automation,
                                            nullptr));
  gtk_container_add(GTK_CONTAINER(window), GTK_WIDGET(view));
  paint_start_background(window, view);
  webkit_web_view_load_uri(view, start_address(config.url).c_str());

  if (config.visible) {
    gtk_widget_show_all(window);
    if (config.focus) gtk_window_present(GTK_WINDOW(window));
  }
  return {window, view};
}

void withdraw_window(GtkWidget* window) {
  // Hidden on the screen alone, behind GTK's back: a view that GTK unmaps is a hidden page to the
  // engine, which then gives it no frames and holds its timers back, and the quit waits on it.
  if (GdkWindow* surface = gtk_widget_get_window(window)) gdk_window_hide(surface);
  gdk_display_flush(gtk_widget_get_display(window));
}

}  // namespace quillon::shell
