/*
 * Chooses the stderr line for a refused call, and lets such lines through at a limited rate for
 * each kind.
 */
#include "refused_calls.hpp"

#include "shell_texts.hpp"

namespace quillon::shell {

std::string_view refusal_line(RefusalKind kind) {
  return kind == RefusalKind::wrong_key ? texts::kWrongInvokeKey : texts::kNotACall;
}

bool RefusalReporter::should_report(RefusalKind kind, Clock::time_point now) {
  // The kind's enumerator value indexes `last_`, one slot for each of the two kinds.
  auto& last = last_[static_cast<std::size_t>(kind)];
  if (last && now - *last < interval_) return false;
  last = now;
  return true;
}

}  // namespace quillon::shell
