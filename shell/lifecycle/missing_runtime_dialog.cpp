/*
 * Shows the error dialog saying the runtime is missing, with its download address as a link.
 */
#include "lifecycle/missing_runtime_dialog.hpp"

#include <string>

#include "common/shell_texts.hpp"
#include "common/webkit_compat.hpp"
#include "lifecycle/error_dialog.hpp"

namespace quillon::shell {

void show_missing_runtime_dialog() {
  const std::string url(texts::kRuntimeDownloadUrl);
  const std::string name(texts::kRuntimeName);
  const std::string package(texts::kRuntimePackage);
  // Each piece is escaped on its own before joining, so the link's tags stay markup while the
  // address, name and package are taken as plain text.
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

  show_error_dialog(text);
}

}  // namespace quillon::shell
