#pragma once
#include <string>

namespace quillon::shell {

// The dialog a start that cannot go on shows before it ends: titled "Error", modal and ownerless;
// returns once the user dismisses it. `markup` is Pango markup; its links open in the default
// handler and leave the dialog open.
void show_error_dialog(const std::string& markup);

}  // namespace quillon::shell
