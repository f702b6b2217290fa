/*
 * Checks the bounded hold of refused requests, the per-kind rate limit on refusal reports, and the
 * texts of refusal lines and replies. HeldRequests caps both count and total bytes and returns
 * what it lets go; RefusalReporter decides from a supplied time point whether a kind may be
 * reported again.
 */
#include <gtest/gtest.h>

#include <vector>

#include "bridge/refused_calls.hpp"

namespace quillon::shell {
namespace {

using namespace std::chrono_literals;
using Clock = RefusalReporter::Clock;

TEST(RefusedCalls, HoldsOnlyTheNewestAndHandsBackTheOldest) {
  // At most 3 requests, with a byte cap far above the 20,000 single bytes held, so only the count
  // limit acts.
  HeldRequests<int> held(3, 1'000'000);
  std::vector<int> evicted;
  for (int i = 0; i < 20'000; ++i)
    for (int oldest : held.hold(i, 1)) evicted.push_back(oldest);
  EXPECT_EQ(held.size(), 3u);
  // Of 20,000 holds, the newest 3 stay, so 19,997 are returned in order, oldest first: 0 through
  // 19,996.
  ASSERT_EQ(evicted.size(), 19'997u);
  EXPECT_EQ(evicted.front(), 0);
  EXPECT_EQ(evicted.back(), 19'996);
}

// Few large bodies are let go by their bytes long before their count would.
TEST(RefusedCalls, HoldsNoMoreBytesThanTheLimit) {
  // Trace: 40+40+20 reaches exactly 100 and stays; adding 1 makes 101, so 0 goes (61 left); 100
  // more makes 161, so 1, 2 and 3 go (100 left); 0 bytes fits; 101 alone exceeds the limit, so 4,
  // 5 and request 6 itself are returned, leaving nothing.
  HeldRequests<int> held(64, 100);
  struct Step {
    int request;
    std::size_t bytes;
    std::vector<int> released;
  };
  const Step steps[] = {
      {0, 40, {}}, {1, 40, {}}, {2, 20, {}}, {3, 1, {0}}, {4, 100, {1, 2, 3}}, {5, 0, {}},
      {6, 101, {4, 5, 6}},
  };
  for (const Step& step : steps) {
    EXPECT_EQ(held.hold(step.request, step.bytes), step.released) << step.request;
    EXPECT_LE(held.bytes(), 100u);
  }
  EXPECT_EQ(held.size(), 0u);
}

TEST(RefusedCalls, ReportsEachKindAtMostOncePerInterval) {
  // Each kind is timed on its own: wrong_key at 0 and again exactly 1000ms later; no_call at 20ms,
  // not at 999ms, then at 1020ms, exactly one second on; 1500ms is within a second of 1000ms, so
  // it stays quiet.
  RefusalReporter reporter(1s);
  // A fixed epoch keeps the steps independent of the real clock.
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
      {RefusalKind::too_large, 5001ms, true},  {RefusalKind::too_large, 5002ms, false},
      {RefusalKind::too_deep, 5003ms, true},   {RefusalKind::too_deep, 5004ms, false},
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
  // The reply texts state the limits, and the 32 levels match the nesting limit in the envelope
  // checks.
  EXPECT_EQ(too_large_reply(), "the call is larger than the limit of 2101248 bytes");
  EXPECT_EQ(refusal_line(RefusalKind::too_large),
            "refused a page-to-native call larger than one call may be");
  EXPECT_EQ(too_deep_reply(), "the call nests deeper than the limit of 32 levels");
  EXPECT_EQ(refusal_line(RefusalKind::too_deep),
            "refused a page-to-native call nested deeper than one call may be");
}

}  // namespace
}  // namespace quillon::shell
