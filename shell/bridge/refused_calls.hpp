#pragma once
// What the bridge keeps of calls it refuses without an answer: a bounded list of held requests
// and a stderr line at most once per kind per interval, so a page cannot grow either.
#include <array>
#include <chrono>
#include <cstddef>
#include <deque>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace quillon::shell {

enum class RefusalKind { no_call, wrong_key, too_large, too_deep };

// The stderr line for each kind; none ever holds a key.
std::string_view refusal_line(RefusalKind kind);

// What the caller of a call past the size limit is told.
std::string too_large_reply();
// What the caller of a call past the nesting limit is told.
std::string too_deep_reply();

// Lets the first refusal of each kind through, then at most one per `interval`.
class RefusalReporter {
 public:
  using Clock = std::chrono::steady_clock;
  explicit RefusalReporter(Clock::duration interval = std::chrono::seconds(1)) : interval_(interval) {}

  bool should_report(RefusalKind kind, Clock::time_point now);

 private:
  Clock::duration interval_;
  std::array<std::optional<Clock::time_point>, 4> last_{};
};

// Holds refused requests open, oldest first, within a count and a total of body bytes. What no
// longer fits comes back to the caller, oldest first, who must finish it.
template <class Held>
class HeldRequests {
 public:
  HeldRequests(std::size_t count_limit, std::size_t byte_limit)
      : count_limit_(count_limit), byte_limit_(byte_limit) {}

  std::vector<Held> hold(Held request, std::size_t bytes) {
    held_.push_back({std::move(request), bytes});
    bytes_ += bytes;
    std::vector<Held> released;
    while (held_.size() > count_limit_ || bytes_ > byte_limit_) {
      bytes_ -= held_.front().bytes;
      released.push_back(std::move(held_.front().request));
      held_.pop_front();
    }
    return released;
  }

  std::size_t size() const { return held_.size(); }
  std::size_t bytes() const { return bytes_; }

 private:
  struct Entry {
    Held request;
    std::size_t bytes;
  };
  std::size_t count_limit_;
  std::size_t byte_limit_;
  std::size_t bytes_ = 0;
  std::deque<Entry> held_;
};

}  // namespace quillon::shell
