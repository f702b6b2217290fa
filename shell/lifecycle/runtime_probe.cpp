/*
 * Reports the runtime's version only when both of the engine's helper executables are in the
 * helper folder fixed at build time; the version is read from the linked library, not from the
 * helpers.
 */
#include "lifecycle/runtime_probe.hpp"

#include <glib.h>

#include "common/webkit_compat.hpp"

#ifndef QUILLON_WEBKIT_HELPER_DIR
#error "QUILLON_WEBKIT_HELPER_DIR names the folder of the engine's helper processes"
#endif

namespace quillon::shell {

std::optional<std::string> probe_installed_runtime() {
  for (const char* helper : {"WebKitWebProcess", "WebKitNetworkProcess"}) {
    gchar* path = g_build_filename(QUILLON_WEBKIT_HELPER_DIR, helper, nullptr);
    bool found = g_file_test(path, G_FILE_TEST_IS_EXECUTABLE);
    g_free(path);
    // Either helper missing ends the search at once.
    if (!found) return std::nullopt;
  }
  return std::to_string(webkit_get_major_version()) + "." +
         std::to_string(webkit_get_minor_version()) + "." +
         std::to_string(webkit_get_micro_version());
}

}  // namespace quillon::shell
