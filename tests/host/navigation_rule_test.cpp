#include <gtest/gtest.h>

#include "content/navigation_rule.hpp"

namespace quillon::shell {
namespace {

struct Move {
  const char* current;
  const char* target;
  bool link_clicked;
  bool by_user;
  bool allowed;
};

TEST(NavigationRule, PagesCrossTheAppOriginsBorderOnlyByTheUsersPlainLinkOut) {
  const Move moves[] = {
      // Within the app, its own exports, and loads the host or the automation asked for.
      {"quillon://localhost/", "quillon://localhost/api/auth/github", false, false, true},
      {"quillon://localhost/api/auth/github", "quillon://localhost/#github_token=t", false, false, true},
      {"quillon://localhost/", "quillon://localhost?x=1", false, false, true},
      {"quillon://localhost/", "blob:quillon://localhost/8f1c-44", true, true, true},
      {"quillon://localhost/", "quillon://LocalHost/", false, false, true},
      {"http://127.0.0.1:8000/page", "http://127.0.0.1:8000/page", false, false, true},
      // Among foreign pages the view is already out of the app.
      {"http://127.0.0.1:8000/a", "https://example.test/b", false, false, true},
      // Out of the app: the user's plain link click is the view's own; a drop, a script or a
      // script's click on a link is not.
      {"quillon://localhost/", "http://127.0.0.1:8000/plain", true, true, true},
      {"quillon://localhost/", "http://127.0.0.1:8000/scripted", true, false, false},
      {"quillon://localhost/", "http://127.0.0.1:8000/dropped", false, false, false},
      {"quillon://localhost/", "file:///etc/passwd", false, false, false},
      {"quillon://localhost/", "quillon://local%68ost/", false, false, false},
      {"quillon://localhost/", "quillon://localhost.example/", false, false, false},
      {"quillon://localhost/", "quillon://localhost:8080/", false, false, false},
      {"quillon://localhost/", "blob:http://127.0.0.1:8000/8f1c-44", false, false, false},
      // Into the app from a foreign page, as a forged hand-off would come, clicked or not.
      {"http://127.0.0.1:8000/page", "quillon://localhost/#github_token=forged", false, false, false},
      {"http://127.0.0.1:8000/page", "quillon://localhost/#github_token=forged", true, true, false},
      {"quillon://local%68ost/", "quillon://localhost/", true, true, false},
      // The engine gives these the app origin too: its host without case or user name.
      {"http://127.0.0.1:8000/page", "quillon://LOCALHOST/#github_token=forged", true, true, false},
      {"http://127.0.0.1:8000/page", "quillon://user@localhost/", false, false, false},
      {"http://127.0.0.1:8000/page", "quillon://user:pw@LocalHost/", true, true, false},
      {"http://127.0.0.1:8000/page", "blob:quillon://LOCALHOST/8f1c-44", false, false, false},
      {"quillon://LOCALHOST/", "http://127.0.0.1:8000/scripted", false, false, false},
      {"", "quillon://localhost/", false, false, false},
  };
  for (const Move& move : moves)
    EXPECT_EQ(page_may_navigate(move.current, move.target, move.link_clicked, move.by_user), move.allowed)
        << move.current << " -> " << move.target << (move.link_clicked ? " (link)" : "")
        << (move.by_user ? " (user)" : "");
}

}  // namespace
}  // namespace quillon::shell
