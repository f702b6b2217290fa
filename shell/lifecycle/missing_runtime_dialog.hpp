#pragma once

namespace quillon::shell {

// Modal, ownerless; returns once the user dismisses it. Its link opens in the default handler
// and leaves it open.
void show_missing_runtime_dialog();

}  // namespace quillon::shell
