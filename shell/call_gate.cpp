#include "call_gate.hpp"

#include "invoke_key.hpp"

namespace quillon::shell {

std::optional<config::Verdict> judge_call(const CallFacts& call, std::string_view expected_key,
                                          const config::PermissionChecker& checker) {
  // The key keeps out frames and pages that never ran this run's bridge.
  if (!invoke_keys_match(call.presented_key, expected_key)) return std::nullopt;
  return checker.judge(call.command, call.caller);
}

}  // namespace quillon::shell
