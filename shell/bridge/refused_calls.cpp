/*
 * Turns each refusal kind into its stderr line, builds the reply texts around the protocol limits,
 * and throttles reports separately for each kind.
 */
#include "bridge/refused_calls.hpp"

#include "common/shell_protocol.hpp"
#include "common/shell_texts.hpp"

namespace quillon::shell {

std::string_view refusal_line(RefusalKind kind) {
  switch (kind) {
    case RefusalKind::wrong_key:
      return texts::kWrongInvokeKey;
    case RefusalKind::too_large:
      return texts::kCallTooLarge;
    case RefusalKind::too_deep:
      return texts::kCallTooDeep;
    case RefusalKind::no_call:
      // Falls through to the shared line, which also covers any value outside the enum.
      break;
  }
  return texts::kNotACall;
}

std::string too_large_reply() {
  return std::string(texts::kCallTooLargeReply) + std::to_string(protocol::kLargestCallBytes) + " bytes";
}

std::string too_deep_reply() {
  return std::string(texts::kCallTooDeepReply) + std::to_string(protocol::kDeepestCallNesting) +
         std::string(texts::kCallTooDeepReplyEnd);
}

// The slot is picked by the enum's value, one slot per enumerator. A suppressed refusal leaves the
// window alone: with a 1 s interval, refusals at 0, 0.4 and 1.2 s are reported at 0 and 1.2.
bool RefusalReporter::should_report(RefusalKind kind, Clock::time_point now) {
  auto& last = last_[static_cast<std::size_t>(kind)];
  if (last && now - *last < interval_) return false;
  last = now;
  return true;
}

}  // namespace quillon::shell
