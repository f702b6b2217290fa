// Loaded into the real program through GTK_MODULES by the cases that must see what its windows
// show outside the web view: each error dialog is reported, then answered as the user would,
// and each text a shown label holds is reported once. Reports are JSON lines, in the file named
// by QUILLON_WINDOW_TEXTS_FILE.
#include <cstdio>
#include <set>
#include <string>

#include <gtk/gtk.h>
#include <nlohmann/json.hpp>

namespace {

std::FILE* reports = nullptr;
std::set<std::string> labels_told;

void report(const nlohmann::json& seen) {
  std::fprintf(reports, "%s\n", seen.dump().c_str());
  std::fflush(reports);
}

void answer_dialog(GtkWidget* dialog) {
  GtkWidget* area = gtk_message_dialog_get_message_area(GTK_MESSAGE_DIALOG(dialog));
  GList* labels = gtk_container_get_children(GTK_CONTAINER(area));
  GtkLabel* primary = GTK_LABEL(labels->data);
  g_list_free(labels);
  report({{"dialog",
           {{"title", gtk_window_get_title(GTK_WINDOW(dialog))},
            {"modal", static_cast<bool>(gtk_window_get_modal(GTK_WINDOW(dialog)))},
            {"hasOwner", gtk_window_get_transient_for(GTK_WINDOW(dialog)) != nullptr},
            {"text", gtk_label_get_text(primary)},
            {"markup", gtk_label_get_label(primary)}}}});
  gtk_dialog_response(GTK_DIALOG(dialog), GTK_RESPONSE_OK);
}

void tell_labels(GtkWidget* widget, gpointer) {
  if (!gtk_widget_get_mapped(widget)) return;
  if (GTK_IS_LABEL(widget)) {
    const std::string text = gtk_label_get_text(GTK_LABEL(widget));
    if (labels_told.insert(text).second) report({{"label", text}});
  }
  if (GTK_IS_CONTAINER(widget)) gtk_container_forall(GTK_CONTAINER(widget), tell_labels, nullptr);
}

gboolean look(gpointer) {
  GList* toplevels = gtk_window_list_toplevels();
  for (GList* it = toplevels; it; it = it->next) {
    GtkWidget* window = GTK_WIDGET(it->data);
    if (!gtk_widget_get_mapped(window)) continue;
    if (GTK_IS_MESSAGE_DIALOG(window)) answer_dialog(window);
    else tell_labels(window, nullptr);
  }
  g_list_free(toplevels);
  return G_SOURCE_CONTINUE;
}

}  // namespace

extern "C" G_MODULE_EXPORT void gtk_module_init(gint*, gchar***) {
  const char* path = g_getenv("QUILLON_WINDOW_TEXTS_FILE");
  reports = path ? std::fopen(path, "a") : nullptr;
  if (!reports) reports = stdout;
  g_timeout_add(50, look, nullptr);
}
