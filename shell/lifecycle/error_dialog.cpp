/*
 * Builds a modal error dialog with no parent, fills its body from the caller's Pango markup,
 * blocks in its own loop until dismissed, then destroys it.
 */
#include "lifecycle/error_dialog.hpp"

#include "common/shell_texts.hpp"
#include "common/webkit_compat.hpp"

namespace quillon::shell {

void show_error_dialog(const std::string& markup) {
  GtkWidget* dialog = gtk_message_dialog_new(nullptr, GTK_DIALOG_MODAL, GTK_MESSAGE_ERROR,
                                             GTK_BUTTONS_OK, nullptr);
  gtk_message_dialog_set_markup(GTK_MESSAGE_DIALOG(dialog), markup.c_str());
  const std::string title(texts::kErrorDialogTitle);
  gtk_window_set_title(GTK_WINDOW(dialog), title.c_str());
  gtk_dialog_run(GTK_DIALOG(dialog));
  gtk_widget_destroy(dialog);
}

}  // namespace quillon::shell
