#include "bridge/call_gate.hpp"

#include "bridge/invoke_key.hpp"
#include "config/app_constants.hpp"
#include "config/app_origin.hpp"
#include "config/permissions/refusal_texts.hpp"

namespace quillon::shell {

bool is_app_caller(std::string_view engine_origin) { return engine_origin == config::kAppOrigin; }

std::optional<config::Verdict> judge_call(const CallFacts& call, std::string_view expected_key,
                                          const config::PermissionChecker& checker) {
  // The key keeps out frames and pages that never ran this run's bridge.
  if (!invoke_keys_match(call.presented_key, expected_key)) return std::nullopt;
  // A look-alike of the app origin gets what a foreign page without a grant gets.
  if (!is_app_caller(call.caller.origin) && config::is_app_origin(call.caller.origin)) {
    config::Verdict refused;
    refused.error = config::not_allowed_text(call.command);
    return refused;
  }
  return checker.judge(call.command, call.caller);
}

}  // namespace quillon::shell
