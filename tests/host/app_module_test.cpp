/*
 * Checks that the "app" module answers a fixed set of name and version queries from the run
 * context and declines every other command, near-miss spellings included. Each case goes through
 * ask, which builds a real permission checker and spins the default GLib main context until the
 * reply callback fires.
 */
#include <gtest/gtest.h>

#include <glib.h>

#include "bridge/app_module.hpp"
#include "config/permissions/permission_table.hpp"

namespace quillon::shell {
namespace {

using nlohmann::json;

// Runs one call through the module; nothing when it declines.
std::optional<CommandAnswer> ask(Module& module, const std::string& command) {
  std::optional<CommandAnswer> got;
  const config::PermissionChecker checker(config::build_permission_table());
  ModuleCall call{command, json::object(), CommandReply([&](CommandAnswer&& a) { got = std::move(a); }),
                  config::Verdict{}, &checker};
  // A declined call returns false and never replies, so returning here is what keeps the wait
  // below from spinning forever.
  if (!module.handle(call)) return std::nullopt;
  while (!got) g_main_context_iteration(nullptr, TRUE);
  return got;
}

TEST(AppModule, AnswersFromTheContext) {
  const config::Context context = config::run_context_builder(config::AssetTable{});
  auto module = make_app_module(context);
  EXPECT_EQ(module->name(), "app");
  EXPECT_FALSE(module->init_script());
  const std::pair<const char*, const char*> answers[] = {
      {"name", "quillon"},
      {"version", "0.1.4"},
      {"identifier", "io.tarnwick.quillon"},
      {"toolkit_version", "0.1.4"},
  };
  for (const auto& [command, text] : answers) {
    auto answer = ask(*module, command);
    ASSERT_TRUE(answer) << command;
    EXPECT_TRUE(answer->ok) << command;
    EXPECT_EQ(answer->value, json(text)) << command;
  }
}

TEST(AppModule, DeclinesWhatItDoesNotAnswer) {
  const config::Context context = config::run_context_builder(config::AssetTable{});
  auto module = make_app_module(context);
  // "Name" and "version " show that matching is exact: letter case and a trailing space are not
  // folded, and the empty name is declined as well.
  for (const char* command : {"bundle_type", "register_listener", "supports_multiple_windows",
                              "app_hide", "Name", "version ", ""})
    EXPECT_FALSE(ask(*module, command)) << command;
}

}  // namespace
}  // namespace quillon::shell
