#pragma once
#include <string_view>

namespace quillon::shell {

// Whether the view may go from the document at `current` to `target`. Loads the host or the
// automation asks for show their target as the view's address before they are decided, so they
// pass; a page may move within its side of the app origin's border but never across it, so no
// app page leads the view to a foreign one (a dropped link, a plain click, a script) and no
// foreign page sends it into the app (a forged sign-in hand-off).
bool page_may_navigate(std::string_view current, std::string_view target);

}  // namespace quillon::shell
