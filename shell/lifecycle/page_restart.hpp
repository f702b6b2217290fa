#pragma once
#include <functional>

#include "common/webkit_compat.hpp"
#include "lifecycle/page_notices.hpp"

namespace quillon::shell {

// When the view's page process ends (a crash, the memory limit, killed), the view would keep its
// last picture and answer nothing: the page is loaded again, the user told in one line, and
// standard error says why. What the page had stored lives in the engine's storage process and
// is read back. `quitting` says the program is closing: nothing is brought back then. A page
// that ends too often is not loaded again: the window says so in one line.
void restart_ended_pages(WebKitWebView* view, PageNotices& notices, std::function<bool()> quitting);

// Whether the view's page ended too often and was left: nothing of it waits to be written.
bool page_given_up(WebKitWebView* view);

}  // namespace quillon::shell
