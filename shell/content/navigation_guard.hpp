#pragma once
#include "common/webkit_compat.hpp"

namespace quillon::shell {

// Ignores the navigations of the view that page_may_navigate refuses.
void guard_navigation(WebKitWebView* view);

}  // namespace quillon::shell
