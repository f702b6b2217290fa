#pragma once
#include <string_view>

namespace quillon::shell {

// Whether the view may go from the document at `current` to `target`. Loads the host or the
// automation asks for show their target as the view's address before they are decided, so they
// pass. Otherwise a page moves within its side of the app origin's border: no foreign page sends
// the view into the app (a forged sign-in hand-off), and no app page leads it out (a script, its
// click on a link included) except by the user's own click on a link, which the click script
// leaves to the view.
bool page_may_navigate(std::string_view current, std::string_view target, bool link_clicked,
                       bool by_user);

}  // namespace quillon::shell
