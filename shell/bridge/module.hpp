#pragma once
#include <optional>
#include <string>

#include "command.hpp"
#include "config/permissions/permission_checker.hpp"

namespace quillon::shell {

struct ModuleCall {
  std::string command;  // the name after "|"
  CommandArgs args;
  CommandReply reply;
  config::Verdict verdict;                    // the grants that let the call through
  const config::PermissionChecker* checker;  // for the module's scope checks
};

// An add-on of the shell: a name, an optional script for every page, and its commands.
class Module {
 public:
  virtual ~Module() = default;
  virtual const std::string& name() const = 0;
  virtual const std::optional<std::string>& init_script() const = 0;
  // Takes the call and answers it, or returns false and leaves it untouched.
  virtual bool handle(ModuleCall& call) = 0;
};

}  // namespace quillon::shell
