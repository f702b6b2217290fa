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

// Whether an origin the engine gave is the app's own: its exact bytes only. A spelling the
// address parser would decode to it ("local%68ost") is a look-alike, as is an opaque "null".
bool is_app_caller(std::string_view engine_origin);

// Nothing: the call is dropped unanswered. Otherwise the permission table's verdict.
std::optional<config::Verdict> judge_call(const CallFacts& call, std::string_view expected_key,
                                          const config::PermissionChecker& checker);

}  // namespace quillon::shell
