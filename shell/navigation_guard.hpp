#pragma once
#include "webkit_compat.hpp"

namespace quillon::shell {

// Ignores every navigation of the view that crosses the app origin's border on a page's own
// initiative (see page_may_navigate).
void guard_navigation(WebKitWebView* view);

}  // namespace quillon::shell
