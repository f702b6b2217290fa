// A file manager's drag in miniature, for the drop cases: a GTK window offering text/uri-list
// with the given addresses, dragged by XTest to a point on the screen and dropped there. With
// --netscape it offers the first address alone as _NETSCAPE_URL, as some browsers drag a link.
//   drag_source_app <x> <y> [--netscape] <uri>...
// Exits 0 once the drop has been made and the target has answered, 1 otherwise.
#include <X11/extensions/XTest.h>
#include <gdk/gdkx.h>
#include <gtk/gtk.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {
std::vector<std::string> uris;
bool netscape = false;
int target_x = 0;
int target_y = 0;
int outcome = 1;

Display* x_display() { return GDK_DISPLAY_XDISPLAY(gdk_display_get_default()); }

void move_to(int x, int y) {
  XTestFakeMotionEvent(x_display(), -1, x, y, CurrentTime);
  XFlush(x_display());
}

// Each step waits a little on the loop so both clients see the motion as a user's.
struct Step {
  int x, y;
  int button;  // 0 none, 1 press, -1 release
};
std::vector<Step> steps;
std::size_t next_step = 0;

gboolean run_step(gpointer) {
  if (next_step == steps.size()) return G_SOURCE_REMOVE;
  const Step& step = steps[next_step++];
  move_to(step.x, step.y);
  if (step.button == 1) XTestFakeButtonEvent(x_display(), 1, True, CurrentTime);
  if (step.button == -1) XTestFakeButtonEvent(x_display(), 1, False, CurrentTime);
  XFlush(x_display());
  return G_SOURCE_CONTINUE;
}

void on_drag_data_get(GtkWidget*, GdkDragContext*, GtkSelectionData* data, guint, guint, gpointer) {
  if (netscape) {
    const std::string text = uris.front() + "\nA dragged link";
    gtk_selection_data_set(data, gtk_selection_data_get_target(data), 8,
                           reinterpret_cast<const guchar*>(text.data()), static_cast<gint>(text.size()));
    return;
  }
  std::vector<gchar*> list;
  for (auto& uri : uris) list.push_back(uri.data());
  list.push_back(nullptr);
  gtk_selection_data_set_uris(data, list.data());
}

void on_drag_end(GtkWidget*, GdkDragContext*, gpointer) {
  outcome = 0;
  g_timeout_add(300, [](gpointer) { gtk_main_quit(); return G_SOURCE_REMOVE; }, nullptr);
}

gboolean on_drag_failed(GtkWidget*, GdkDragContext*, GtkDragResult result, gpointer) {
  std::fprintf(stderr, "drag failed: %d\n", static_cast<int>(result));
  outcome = 1;
  return TRUE;
}

void on_shown(GtkWidget* widget, gpointer) {
  // Wait for the window to be on screen, then drag from its middle to the target.
  g_timeout_add(300, [](gpointer data) {
    auto* area = static_cast<GtkWidget*>(data);
    int ox = 0, oy = 0;
    gdk_window_get_origin(gtk_widget_get_window(area), &ox, &oy);
    const int sx = ox + 40, sy = oy + 40;
    steps = {{sx, sy, 0}, {sx, sy, 1}};
    for (int i = 1; i <= 12; ++i)
      steps.push_back({sx + (target_x - sx) * i / 12, sy + (target_y - sy) * i / 12, 0});
    for (int i = 0; i < 6; ++i) steps.push_back({target_x + (i % 2), target_y, 0});
    steps.push_back({target_x, target_y, -1});
    g_timeout_add(60, run_step, nullptr);
    return G_SOURCE_REMOVE;
  }, widget);
}
}  // namespace

int main(int argc, char** argv) {
  gtk_init(&argc, &argv);
  int first = 3;
  if (argc > 3 && std::string(argv[3]) == "--netscape") {
    netscape = true;
    first = 4;
  }
  if (argc <= first) {
    std::fprintf(stderr, "usage: %s x y [--netscape] uri...\n", argv[0]);
    return 2;
  }
  target_x = std::atoi(argv[1]);
  target_y = std::atoi(argv[2]);
  for (int i = first; i < argc; ++i) uris.emplace_back(argv[i]);

  GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  gtk_window_set_title(GTK_WINDOW(window), "drag source");
  gtk_window_move(GTK_WINDOW(window), 0, 0);
  GtkWidget* area = gtk_event_box_new();
  gtk_widget_set_size_request(area, 80, 80);
  gtk_container_add(GTK_CONTAINER(window), area);
  GtkTargetEntry entry{const_cast<gchar*>(netscape ? "_NETSCAPE_URL" : "text/uri-list"), 0, 0};
  gtk_drag_source_set(area, GDK_BUTTON1_MASK, &entry, 1, GDK_ACTION_COPY);
  g_signal_connect(area, "drag-data-get", G_CALLBACK(on_drag_data_get), nullptr);
  g_signal_connect(area, "drag-end", G_CALLBACK(on_drag_end), nullptr);
  g_signal_connect(area, "drag-failed", G_CALLBACK(on_drag_failed), nullptr);
  g_signal_connect(window, "map-event", G_CALLBACK(+[](GtkWidget* w, GdkEvent*, gpointer area) {
    on_shown(static_cast<GtkWidget*>(area), nullptr);
    (void)w;
    return FALSE;
  }), area);
  g_timeout_add_seconds(30, [](gpointer) { gtk_main_quit(); return G_SOURCE_REMOVE; }, nullptr);
  gtk_widget_show_all(window);
  gtk_main();
  return outcome;
}
