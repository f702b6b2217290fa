/*
 * Shows a modal error dialog saying the engine runtime is missing and linking to where it can be
 * downloaded; it returns once the user dismisses it.
 */
#include "missing_runtime_dialog.hpp"

#include <string>

#include "shell_texts.hpp"
#include "webkit_compat.hpp"

namespace quillon::shell {

void show_missing_runtime_dialog() {
  const std::string url(texts::kRuntimeDownloadUrl);
  const std::string name(texts::kRuntimeName);
  const std::string package(texts::kRuntimePackage);
  // Escaped on its own so the address stays a working link while its characters cannot break the
  // markup.
  gchar* link = g_markup_printf_escaped("<a href=\"%s\">%s</a>", url.c_str(), url.c_str());
  gchar* markup = g_markup_printf_escaped(
      "Could not find the %s Runtime (package %s).\n\nMake sure it is installed or download it "
      "from ",
      name.c_str(), package.c_str());
  std::string text = std::string(markup) + link +
                     "\n\nYou may have it installed on another user account, but it is not "
                     "available for this one.";
  g_free(markup);
  g_free(link);

  // Made without text: the markup set next fills it.
  GtkWidget* dialog = gtk_message_dialog_new(nullptr, GTK_DIALOG_MODAL, GTK_MESSAGE_ERROR,
                                             GTK_BUTTONS_OK, nullptr);
  gtk_message_dialog_set_markup(GTK_MESSAGE_DIALOG(dialog), text.c_str());
  const std::string title(texts::kErrorDialogTitle);
  gtk_window_set_title(GTK_WINDOW(dialog), title.c_str());
  // Blocks in the dialog's own loop until it is answered or closed.
  gtk_dialog_run(GTK_DIALOG(dialog));
  gtk_widget_destroy(dialog);
}

}  // namespace quillon::shell
