#pragma once
// What the bridge keeps of calls it refuses without an answer: a bounded list of held requests
// and a stderr line at most once per kind per interval, so a page cannot grow either.
#include <array>
#include <chrono>
#include <cstddef>
#include <deque>
#include <optional>
#include <string_view>
#include <utility>

namespace quillon::shell {

enum class RefusalKind { no_call, wrong_key };

// The stderr line for each kind; neither ever holds a key.
std::string_view refusal_line(RefusalKind kind);

// Lets the first refusal of each kind through, then at most one per `interval`.
class RefusalReporter {
 public:
  using Clock = std::chrono::steady_clock;
  explicit RefusalReporter(Clock::duration interval = std::chrono::seconds(1)) : interval_(interval) {}

  bool should_report(RefusalKind kind, Clock::time_point now);

 private:
  Clock::duration interval_;
  std::array<std::optional<Clock::time_point>, 2> last_{};
};

// Holds refused requests open, oldest first. Past `limit` the oldest comes back to the caller,
// who must finish it.
template <class Held>
class HeldRequests {
 public:
  explicit HeldRequests(std::size_t limit) : limit_(limit) {}

  std::optional<Held> hold(Held request) {
    held_.push_back(std::move(request));
    if (held_.size() <= limit_) return std::nullopt;
    Held oldest = std::move(held_.front());
    held_.pop_front();
    return oldest;
  }

  std::size_t size() const { return held_.size(); }

 private:
  std::size_t limit_;
  std::deque<Held> held_;
};

}  // namespace quillon::shell
