// The real start-up routine with one part replaced by a failing one, for the fatal paths.
#include <cstdio>
#include <cstring>
#include <string>

#include <nlohmann/json.hpp>

#include "fatal_error.hpp"
#include "lib.hpp"
#include "webkit_compat.hpp"

namespace {

// Reports the missing-runtime dialog as the user would see it, then presses its OK button.
gboolean dismiss_error_dialog(gpointer) {
  GList* toplevels = gtk_window_list_toplevels();
  GtkWidget* dialog = nullptr;
  for (GList* it = toplevels; it; it = it->next)
    if (GTK_IS_MESSAGE_DIALOG(it->data) && gtk_widget_get_mapped(GTK_WIDGET(it->data)))
      dialog = GTK_WIDGET(it->data);
  g_list_free(toplevels);
  if (!dialog) return G_SOURCE_CONTINUE;

  GtkWidget* area = gtk_message_dialog_get_message_area(GTK_MESSAGE_DIALOG(dialog));
  GList* labels = gtk_container_get_children(GTK_CONTAINER(area));
  GtkLabel* primary = GTK_LABEL(labels->data);
  g_list_free(labels);
  nlohmann::json seen = {
      {"title", gtk_window_get_title(GTK_WINDOW(dialog))},
      {"modal", static_cast<bool>(gtk_window_get_modal(GTK_WINDOW(dialog)))},
      {"hasOwner", gtk_window_get_transient_for(GTK_WINDOW(dialog)) != nullptr},
      {"text", gtk_label_get_text(primary)},
      {"markup", gtk_label_get_label(primary)},
  };
  std::printf("%s\n", seen.dump().c_str());
  std::fflush(stdout);
  gtk_dialog_response(GTK_DIALOG(dialog), GTK_RESPONSE_OK);
  return G_SOURCE_REMOVE;
}

}  // namespace

int main(int argc, char** argv) {
  const std::string mode = argc > 1 ? argv[1] : "";
  quillon::StartupParts parts;
  if (mode == "context-failure") {
    parts.build_context = [](const quillon::config::AssetTable&) -> quillon::config::Context {
      throw quillon::config::ContextBuildFailure("injected failure");
    };
  } else if (mode == "thread-failure") {
    parts.context_thread_stack = std::size_t{1} << 46;  // more than the machine can reserve
  } else if (mode == "missing-runtime") {
    parts.runtime_probe = [] { return std::optional<std::string>(); };
    g_timeout_add(50, dismiss_error_dialog, nullptr);
  } else if (mode == "out-of-memory") {
    // More than any machine here can give: the allocation itself fails, not a later touch.
    parts.build_context = [](const quillon::config::AssetTable&) -> quillon::config::Context {
      volatile std::size_t size = std::size_t{1} << 46;
      char* block = new char[size];
      block[0] = 1;
      std::printf("allocated %p\n", static_cast<void*>(block));
      throw quillon::config::ContextBuildFailure("the allocation did not fail");
    };
  } else {
    std::fprintf(stderr, "usage: host_fault_app context-failure|thread-failure|missing-runtime|out-of-memory\n");
    return 2;
  }
  return quillon::shell::run_as_main_thread([&] { quillon::run(parts); });
}
