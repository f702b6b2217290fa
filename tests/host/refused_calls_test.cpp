#include <gtest/gtest.h>

#include <vector>

#include "refused_calls.hpp"

namespace quillon::shell {
namespace {

using namespace std::chrono_literals;
using Clock = RefusalReporter::Clock;

TEST(RefusedCalls, HoldsOnlyTheNewestAndHandsBackTheOldest) {
  HeldRequests<int> held(3);
  std::vector<int> evicted;
  for (int i = 0; i < 20'000; ++i)
    if (auto oldest = held.hold(i)) evicted.push_back(*oldest);
  EXPECT_EQ(held.size(), 3u);
  ASSERT_EQ(evicted.size(), 19'997u);
  EXPECT_EQ(evicted.front(), 0);
  EXPECT_EQ(evicted.back(), 19'996);
}

TEST(RefusedCalls, ReportsEachKindAtMostOncePerInterval) {
  RefusalReporter reporter(1s);
  const Clock::time_point t0{};
  struct Step {
    RefusalKind kind;
    Clock::duration at;
    bool reported;
  };
  const Step steps[] = {
      {RefusalKind::wrong_key, 0ms, true},     {RefusalKind::wrong_key, 10ms, false},
      {RefusalKind::no_call, 20ms, true},      {RefusalKind::no_call, 999ms, false},
      {RefusalKind::wrong_key, 1000ms, true},  {RefusalKind::no_call, 1020ms, true},
      {RefusalKind::wrong_key, 1500ms, false}, {RefusalKind::wrong_key, 5000ms, true},
  };
  for (const Step& step : steps)
    EXPECT_EQ(reporter.should_report(step.kind, t0 + step.at), step.reported)
        << static_cast<int>(step.kind) << " at " << step.at.count();
}

TEST(RefusedCalls, LinesNameWhatWasWrong) {
  EXPECT_EQ(refusal_line(RefusalKind::wrong_key),
            "refused a page-to-native call that carried a wrong invoke key");
  EXPECT_EQ(refusal_line(RefusalKind::no_call),
            "refused a request to the call scheme that held no page-to-native call");
}

}  // namespace
}  // namespace quillon::shell
