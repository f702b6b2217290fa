#pragma once
#include <optional>
#include <string_view>

#include "config/permissions/permission_checker.hpp"

namespace quillon::shell {

// What the engine tells about one page-to-native call.
struct CallFacts {
  std::string_view command;
  std::string_view presented_key;
  config::Caller caller;
};

// Nothing: the call is dropped unanswered. Otherwise the permission table's verdict.
std::optional<config::Verdict> judge_call(const CallFacts& call, std::string_view expected_key,
                                          const config::PermissionChecker& checker);

}  // namespace quillon::shell
