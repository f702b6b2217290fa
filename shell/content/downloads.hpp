#pragma once
#include "common/webkit_compat.hpp"

namespace quillon::shell {

// Saves what the page downloads the way desktop browsers do: into the user's download folder
// (the home folder when there is none), never over a file that is there already, under a
// partial name until complete. A download that fails is told to the page that started it.
void handle_downloads(WebKitWebContext* context);

}  // namespace quillon::shell
