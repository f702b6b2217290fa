#pragma once
#include <functional>

#include "common/webkit_compat.hpp"

namespace quillon::shell {

// Gives the page the time its pending storage writes take before its view goes: the store's
// own flush, then one round trip through the engine's storage connection, which the engine only
// answers once the writes before it are committed. A large write takes long on a busy machine,
// so there is no fixed limit on it: while it is under way the page is asked every so often
// whether it still runs, and one that has not answered for `stall_ms` is given up on.
// `done` runs exactly once: true when the page said its writes are made, false when it stopped
// answering or its process is gone.
void flush_page(WebKitWebView* view, unsigned stall_ms, std::function<void(bool written)> done);

}  // namespace quillon::shell
