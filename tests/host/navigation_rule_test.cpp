#include <gtest/gtest.h>

#include "navigation_rule.hpp"

namespace quillon::shell {
namespace {

struct Move {
  const char* current;
  const char* target;
  bool allowed;
};

TEST(NavigationRule, PagesNeverCrossTheAppOriginsBorder) {
  const Move moves[] = {
      // Within the app, and loads the host or the automation asked for (shown at once).
      {"quillon://localhost/", "quillon://localhost/api/auth/github", true},
      {"quillon://localhost/api/auth/github", "quillon://localhost/#github_token=t", true},
      {"quillon://localhost/", "quillon://localhost/#github", true},
      {"quillon://localhost/", "quillon://localhost?x=1", true},
      {"http://127.0.0.1:8000/page", "http://127.0.0.1:8000/page", true},
      {"quillon://localhost/", "quillon://localhost/", true},
      // Among foreign pages the view is already out of the app.
      {"http://127.0.0.1:8000/a", "https://example.test/b", true},
      // An app page leading out: a dropped address, a plain link, a script.
      {"quillon://localhost/", "http://127.0.0.1:8000/dropped", false},
      {"quillon://localhost/", "file:///etc/passwd", false},
      {"quillon://localhost/", "quillon://local%68ost/", false},
      {"quillon://localhost/", "quillon://localhost.example/", false},
      {"quillon://localhost/", "quillon://localhost:8080/", false},
      // A foreign page leading in, as a forged hand-off would.
      {"http://127.0.0.1:8000/page", "quillon://localhost/#github_token=forged", false},
      {"quillon://local%68ost/", "quillon://localhost/", false},
      {"", "quillon://localhost/", false},
  };
  for (const Move& move : moves)
    EXPECT_EQ(page_may_navigate(move.current, move.target), move.allowed)
        << move.current << " -> " << move.target;
}

}  // namespace
}  // namespace quillon::shell
