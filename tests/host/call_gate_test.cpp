/*
 * Checks judge_call, which decides for one call from the web view whether it is dropped, refused
 * or routed, going by the command name, the key the caller sent and the caller's origin. A wrong
 * key yields no verdict at all; otherwise the permission table and whether the origin is exactly
 * the app's own pick the route. The cases pin down that near-miss origins, whether
 * percent-encoded, upper case, with a trailing slash or with a port, count as foreign.
 */
#include <gtest/gtest.h>

#include "bridge/call_gate.hpp"
#include "config/permissions/permission_table.hpp"

namespace quillon::shell {
namespace {

// The key every call is compared with; the first test changes only the case of its last letter to
// show the comparison is exact.
constexpr std::string_view kKey = "0123456789abcdefghij";

// Built once and shared by every test, since the table is the same for all cases.
const config::PermissionChecker& checker() {
  static const config::PermissionChecker instance(config::build_permission_table());
  return instance;
}

std::optional<config::Verdict> judge(std::string_view command, std::string_view key,
                                     std::string_view origin) {
  // Every call comes from the "main" window and web view, so only the command, the key and the
  // origin vary between cases.
  return judge_call(CallFacts{command, key, config::Caller{"main", "main", origin}}, kKey,
                    checker());
}

TEST(CallGate, AWrongKeyIsDroppedBeforeAnythingElse) {
  EXPECT_FALSE(judge("fetch_url", "0123456789abcdefghiJ", "quillon://localhost"));
  // An empty key is dropped too, even for a module command the app is otherwise granted.
  EXPECT_FALSE(judge("plugin:opener|open_url", "", "quillon://localhost"));
}

TEST(CallGate, OnlyTheExactAppOriginIsTheApp) {
  EXPECT_TRUE(is_app_caller("quillon://localhost"));
  for (const char* origin : {"quillon://localhost/", "quillon://local%68ost", "quillon://LOCALHOST", "null", "",
                             "quillon://localhost:80", "http://127.0.0.1:8000"})
    EXPECT_FALSE(is_app_caller(origin)) << origin;
}

struct GateCase {
  const char* name;
  const char* command;
  const char* origin;
  config::Verdict::Route route;
  // The expected refusal text; empty when the call is routed.
  const char* error;
};

class CallGateRoutes : public ::testing::TestWithParam<GateCase> {};

TEST_P(CallGateRoutes, RoutesByTableAndOrigin) {
  const GateCase& c = GetParam();
  auto verdict = judge(c.command, kKey, c.origin);
  ASSERT_TRUE(verdict);
  EXPECT_EQ(verdict->route, c.route);
  EXPECT_EQ(verdict->error, c.error);
}

using Route = config::Verdict::Route;
// A name the table lacks, such as fetch_URL, still routes to own_command when it comes from the
// app. From any other origin, own and module commands alike are refused with "Command <name> not
// allowed by ACL". open_path is refused even from the app, so a module command passes only when
// the table grants it.
INSTANTIATE_TEST_SUITE_P(
    Calls, CallGateRoutes,
    ::testing::Values(
        GateCase{"own_command_from_app", "fetch_url", "quillon://localhost", Route::own_command, ""},
        GateCase{"unknown_name_from_app_goes_to_dispatcher", "fetch_URL", "quillon://localhost",
                 Route::own_command, ""},
        GateCase{"own_command_from_foreign_page", "fetch_url", "http://127.0.0.1:8000",
                 Route::refused, "Command fetch_url not allowed by ACL"},
        GateCase{"granted_module_command", "plugin:opener|open_url", "quillon://localhost",
                 Route::module, ""},
        GateCase{"module_command_from_foreign_page", "plugin:opener|open_url",
                 "http://127.0.0.1:8000", Route::refused,
                 "Command plugin:opener|open_url not allowed by ACL"},
        GateCase{"percent_encoded_app_host", "secret_read", "quillon://local%68ost",
                 Route::refused, "Command secret_read not allowed by ACL"},
        GateCase{"percent_encoded_host_module_command", "plugin:opener|open_url",
                 "quillon://%6Cocalhost", Route::refused,
                 "Command plugin:opener|open_url not allowed by ACL"},
        GateCase{"upper_case_app_host", "fetch_url", "quillon://LOCALHOST", Route::refused,
                 "Command fetch_url not allowed by ACL"},
        GateCase{"app_origin_with_trailing_slash", "fetch_url", "quillon://localhost/",
                 Route::refused, "Command fetch_url not allowed by ACL"},
        GateCase{"ungranted_module_command", "plugin:opener|open_path", "quillon://localhost",
                 Route::refused, "Command plugin:opener|open_path not allowed by ACL"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace quillon::shell
