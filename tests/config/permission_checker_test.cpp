/*
 * Tests PermissionChecker over the table from build_permission_table. judge takes a command name
 * and a Caller made of window label, webview label and origin, and returns a Verdict whose route
 * is module, own_command or refused, together with the matching grants, the module and command
 * parts and an error text. The tests cover sampled module commands, the deciding role of the
 * window label, refusal of foreign origins, routing of own commands, deny grants, remote grants,
 * scopes and the open_url checks made by check_open_url, read_url_scope and judge_url.
 */
#include <gtest/gtest.h>

#include "case_names.hpp"

#include "config/permissions/manifest_data.hpp"
#include "config/permissions/permission_checker.hpp"
#include "config/permissions/permission_table.hpp"

namespace quillon::config {
namespace {

const PermissionChecker& checker() {
  // The function-local static is built once on first use and shared by every test that reads it.
  static const PermissionChecker c(build_permission_table());
  return c;
}

constexpr std::string_view kLocal = "quillon://localhost";
// The fields are window label, webview label and origin, all set for the main page at the app
// origin.
const Caller kMainPage{"main", "main", kLocal};

struct CallCase {
  const char* command;
  bool allowed;
};
void PrintTo(const CallCase& c, std::ostream* os) { *os << c.command; }

class MainWindowCalls : public ::testing::TestWithParam<CallCase> {};

TEST_P(MainWindowCalls, AreJudgedByTheGrants) {
  const auto& c = GetParam();
  // An allowed call takes the module route with exactly one grant, and "plugin:" + module + "|" +
  // command rebuilds the name; "plugin:window|title" splits into "window" and "title".
  const Verdict v = checker().judge(c.command, kMainPage);
  if (c.allowed) {
    EXPECT_EQ(v.route, Verdict::Route::module) << c.command << ": " << v.error;
    EXPECT_EQ(v.grants.size(), 1u);
    const std::string_view name(c.command);
    EXPECT_EQ("plugin:" + v.module + "|" + v.command, name);
  } else {
    EXPECT_EQ(v.route, Verdict::Route::refused) << c.command;
    // Every refusal carries the same text built from the command name.
    EXPECT_EQ(v.error, "Command " + std::string(c.command) + " not allowed by ACL");
    EXPECT_TRUE(v.grants.empty());
  }
}

// Samples of each module, allowed and refused, plus malformed names: a second colon, upper case, a
// trailing space, an unknown module, no "|command" part and the bare "plugin:".
INSTANTIATE_TEST_SUITE_P(
    SamplesOfEveryModule, MainWindowCalls,
    ::testing::Values(
        CallCase{"plugin:app|version", true}, CallCase{"plugin:app|toolkit_version", true},
        CallCase{"plugin:app|supports_multiple_windows", true}, CallCase{"plugin:app|app_hide", false},
        CallCase{"plugin:app|set_app_theme", false}, CallCase{"plugin:app|remove_data_store", false},
        CallCase{"plugin:app|default_window_icon", false}, CallCase{"plugin:event|emit_to", true},
        CallCase{"plugin:event|listen", true}, CallCase{"plugin:image|from_path", true},
        CallCase{"plugin:image|size", true}, CallCase{"plugin:menu|popup", true},
        CallCase{"plugin:menu|set_as_app_menu", true}, CallCase{"plugin:menu|set_icon", true},
        CallCase{"plugin:path|join", true}, CallCase{"plugin:path|resolve_directory", true},
        CallCase{"plugin:resources|close", true}, CallCase{"plugin:tray|set_tooltip", true},
        CallCase{"plugin:tray|set_icon", true}, CallCase{"plugin:webview|webview_size", true},
        CallCase{"plugin:webview|internal_toggle_devtools", true},
        CallCase{"plugin:webview|create_webview_window", false}, CallCase{"plugin:webview|print", false},
        CallCase{"plugin:webview|set_webview_zoom", false},
        CallCase{"plugin:webview|clear_all_browsing_data", false}, CallCase{"plugin:window|title", true},
        CallCase{"plugin:window|is_maximized", true}, CallCase{"plugin:window|inner_size", true},
        CallCase{"plugin:window|available_monitors", true},
        CallCase{"plugin:window|internal_toggle_maximize", true}, CallCase{"plugin:window|is_always_on_top", true},
        CallCase{"plugin:window|theme", true}, CallCase{"plugin:window|set_title", false},
        CallCase{"plugin:window|set_size", false}, CallCase{"plugin:window|close", false},
        CallCase{"plugin:window|create", false}, CallCase{"plugin:window|start_dragging", false},
        CallCase{"plugin:window|toggle_maximize", false}, CallCase{"plugin:window|set_always_on_top", false},
        CallCase{"plugin:window|set_theme", false}, CallCase{"plugin:window|set_icon", false},
        CallCase{"plugin:opener|open_url", true}, CallCase{"plugin:opener|reveal_item_in_dir", true},
        CallCase{"plugin:opener|open_path", false}, CallCase{"plugin:core:window|title", false},
        CallCase{"plugin:window|TITLE", false}, CallCase{"plugin:window|title ", false},
        CallCase{"plugin:nothing|title", false}, CallCase{"plugin:window", false}, CallCase{"plugin:", false},
        CallCase{"plugin:window|no_such_command", false}),
    [](const auto& info) { return testing::case_name(info.param.command, info.index); });

TEST(Judging, OtherWindowLabelsAreRefusedEverything) {
  // Window labels are compared exactly, so a case change, added characters or an empty label gets
  // nothing.
  for (const char* window : {"Main", "main2", "", "MAIN", " main", "main/", "other"}) {
    for (const char* command : {"plugin:window|title", "plugin:opener|open_url", "plugin:resources|close"}) {
      const Verdict v = checker().judge(command, Caller{window, "main", kLocal});
      EXPECT_FALSE(v.allowed()) << window << " " << command;
      EXPECT_EQ(v.error, "Command " + std::string(command) + " not allowed by ACL");
    }
  }
}

TEST(Judging, TheWindowLabelDecidesWhateverTheWebviewLabel) {
  for (const char* webview : {"main", "other", "", "Main"}) {
    // The webview label plays no part; with window "main" the call is allowed whatever it holds.
    EXPECT_TRUE(checker().judge("plugin:window|title", Caller{"main", webview, kLocal}).allowed()) << webview;
  }
}

TEST(Judging, ForeignPagesAreRefusedModuleAndOwnCommands) {
  // Near misses of the app origin are refused for module commands and own commands alike, the
  // empty name included.
  for (const char* origin : {"https://example.com", "http://localhost", "quillon://localhost:1",
                             "quillon://localhost.evil", "null", ""}) {
    for (const char* command : {"plugin:window|title", "plugin:opener|open_url", "get_secret", "fetch_url", ""}) {
      const Verdict v = checker().judge(command, Caller{"main", "main", origin});
      EXPECT_EQ(v.route, Verdict::Route::refused) << origin << " " << command;
      EXPECT_EQ(v.error, "Command " + std::string(command) + " not allowed by ACL");
    }
  }
}

TEST(Judging, OwnCommandsOfTheAppPageGoToTheDispatcher) {
  // A name without the "plugin:" prefix, even an empty one, goes to the own_command route for any
  // window label as long as the origin is the app's, and Verdict.command holds the name unchanged.
  for (const char* command : {"fetch_url", "get_secret", "anything_at_all", ""}) {
    for (const char* window : {"main", "other"}) {
      const Verdict v = checker().judge(command, Caller{window, "main", kLocal});
      EXPECT_EQ(v.route, Verdict::Route::own_command) << command;
      EXPECT_EQ(v.command, command);
    }
  }
}

TEST(Judging, DeniedGrantsWinForMatchingCallers) {
  PermissionTable t = build_permission_table();
  // A local deny grant limited to the "main" window label.
  CommandGrant deny{LocalContext{}, {}, {}, std::nullopt};
  deny.windows.emplace_back("main", GlobSyntax::label);
  t.deniedGrants["plugin:window|title"].push_back(std::move(deny));
  const PermissionChecker c(std::move(t));
  // The deny entry overrides the allow grant the built table already holds, and other commands
  // keep their allow.
  EXPECT_EQ(c.judge("plugin:window|title", kMainPage).error, "Command plugin:window|title not allowed by ACL");
  EXPECT_TRUE(c.judge("plugin:window|theme", kMainPage).allowed());
}

TEST(Judging, RemoteGrantsMatchTheirAddressPattern) {
  // The table starts empty, so the remote grant is the only grant.
  PermissionTable t;
  CommandGrant remote{RemoteContext{GlobPattern("https://docs.example/*", GlobSyntax::literal)}, {}, {}, std::nullopt};
  remote.windows.emplace_back("main", GlobSyntax::label);
  t.allowedGrants["plugin:window|title"].push_back(std::move(remote));
  const PermissionChecker c(std::move(t));
  EXPECT_TRUE(c.judge("plugin:window|title", Caller{"main", "", "https://docs.example/page"}).allowed());
  EXPECT_FALSE(c.judge("plugin:window|title", Caller{"main", "", "https://evil.example/"}).allowed());
  // The app origin does not match the remote pattern, so the remote grant gives it nothing.
  EXPECT_FALSE(c.judge("plugin:window|title", kMainPage).allowed()) << "a remote grant is not a local one";
}

TEST(Scopes, CommandScopeIsEmptyAndOpenerHasItsFourPatterns) {
  const Verdict v = checker().judge("plugin:opener|open_url", kMainPage);
  // The open_url grant has no scope of its own; the opener module's global scope holds four allow
  // patterns and the window module's holds none.
  const ScopeLists own = checker().command_scope(v);
  EXPECT_TRUE(own.allow.empty() && own.deny.empty());
  EXPECT_EQ(checker().global_scope("opener").allow.size(), 4u);
  EXPECT_TRUE(checker().global_scope("window").allow.empty());
}

struct UrlCase {
  const char* url;
  std::optional<const char*> with;
  bool opens;
};
void PrintTo(const UrlCase& c, std::ostream* os) { *os << c.url; }

class OpenUrl : public ::testing::TestWithParam<UrlCase> {};

TEST_P(OpenUrl, OnlyTheFourPrefixesWithoutAProgram) {
  const auto& c = GetParam();
  const Verdict v = checker().judge("plugin:opener|open_url", kMainPage);
  ASSERT_TRUE(v.allowed());
  std::optional<std::string_view> with;
  // Converts the case's optional C string into the optional string_view that check_open_url takes.
  if (c.with) with = *c.with;
  // check_open_url returns no value when the address may be opened, otherwise the refusal text.
  const auto refusal = checker().check_open_url(v, c.url, with);
  if (c.opens) {
    EXPECT_FALSE(refusal) << c.url << ": " << *refusal;
    return;
  }
  ASSERT_TRUE(refusal) << c.url;
  std::string expected = "Not allowed to open url " + std::string(c.url);
  // The refusal names the program with " with <program>" whenever one was given.
  if (c.with) expected += " with " + std::string(*c.with);
  EXPECT_EQ(*refusal, expected);
}

INSTANTIATE_TEST_SUITE_P(
    Addresses, OpenUrl,
    ::testing::Values(UrlCase{"https://example.com/a/b/c?q=1&r=2#frag", std::nullopt, true},
                      UrlCase{"https://example.com", std::nullopt, true},
                      UrlCase{"http://example.com/", std::nullopt, true}, UrlCase{"http://", std::nullopt, true},
                      UrlCase{"mailto:", std::nullopt, true}, UrlCase{"mailto:a@example.com", std::nullopt, true},
                      UrlCase{"tel:+49301234567", std::nullopt, true}, UrlCase{"tel:", std::nullopt, true},
                      UrlCase{"ftp://example.com/file", std::nullopt, false},
                      UrlCase{"file:///etc/passwd", std::nullopt, false},
                      UrlCase{"javascript:alert(1)", std::nullopt, false},
                      UrlCase{"HTTPS://example.com", std::nullopt, false},
                      UrlCase{"Mailto:a@example.com", std::nullopt, false},
                      UrlCase{" https://example.com", std::nullopt, false},
                      UrlCase{"http:\\\\evil.example", std::nullopt, false},
                      UrlCase{"https:/example.com", std::nullopt, false}, UrlCase{"", std::nullopt, false},
                      UrlCase{"https://example.com", "firefox", false}, UrlCase{"mailto:a@b", "", false},
                      UrlCase{"tel:1", "/usr/bin/xdg-open", false}),
    [](const auto& info) { return testing::case_name(info.param.url, info.index); });

TEST(OpenUrlScope, DenyEntriesWin) {
  const ScopeValue allow = {{"url", "https://*"}};
  const ScopeValue deny = {{"url", "https://blocked.example/*"}};
  const ScopeValue oddShape = {{"url", 3}};
  // read_url_scope takes pointers to allow and deny values, and an entry whose "url" is not a
  // string is left out.
  const UrlScope scope = read_url_scope({&allow, &oddShape}, {&deny});
  EXPECT_EQ(scope.allow.size(), 1u) << "entries of other shapes are left out";
  EXPECT_FALSE(judge_url(scope, "https://fine.example/", std::nullopt));
  // The deny pattern refuses an address that the broader allow pattern would let through.
  EXPECT_EQ(judge_url(scope, "https://blocked.example/x", std::nullopt),
            "Not allowed to open url https://blocked.example/x");
}

}  // namespace
}  // namespace quillon::config
