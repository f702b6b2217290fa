#pragma once
#include <functional>

#include "webkit_compat.hpp"

namespace quillon::shell {

// Gives the page a bounded chance to finish its pending storage writes before its view goes:
// the store's own flush, then one round trip through the engine's storage connection, which
// the engine only answers once the writes before it are committed. `done` runs exactly once,
// when the page answers, fails, or `limit_ms` has passed.
void flush_page(WebKitWebView* view, unsigned limit_ms, std::function<void()> done);

}  // namespace quillon::shell
