/*
 * The shell's "app" module: a fixed table of command answers is built from the context when the
 * module is made, and each matching call is resolved with its stored text.
 */
#include "bridge/app_module.hpp"

#include <map>
#include <string>

#include "config/permissions/manifest_data.hpp"

namespace quillon::shell {

namespace {
class AppModule final : public Module {
 public:
  // The shell-version entry is keyed by config::kShellVersionCommand and answered with the build's
  // version macro.
  explicit AppModule(const config::Context& context)
      : name_(kAppModuleName),
        answers_{
            {"name", context.packageInfo.name},
            {"version", context.packageInfo.version.to_string()},
            {"identifier", context.config.identifier},
            {std::string(config::kShellVersionCommand), std::string(QUILLON_SHELL_VERSION)},
        } {}

  const std::string& name() const override { return name_; }
  // Always empty: this module injects no page script.
  const std::optional<std::string>& init_script() const override { return no_script_; }

  // An unknown command returns false with the call untouched, so the bridge answers it as not
  // found.
  bool handle(ModuleCall& call) override {
    auto answer = answers_.find(call.command);
    if (answer == answers_.end()) return false;
    call.reply.resolve(answer->second);
    return true;
  }

 private:
  std::string name_;
  std::optional<std::string> no_script_;
  // Fixed when the program is built, so read once.
  std::map<std::string, std::string, std::less<>> answers_;
};
}  // namespace

std::unique_ptr<Module> make_app_module(const config::Context& context) {
  return std::make_unique<AppModule>(context);
}

}  // namespace quillon::shell
