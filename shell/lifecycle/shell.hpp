#pragma once
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "bridge/module_list.hpp"
#include "bridge/own_command_handler.hpp"
#include "config/context.hpp"
#include "lifecycle/runtime_probe.hpp"

namespace quillon::shell {

enum class ShellEvent { ready, exit_requested };
using EventCallback = std::function<void(ShellEvent)>;

// Collects what the application is built from; creating it draws this run's invoke key.
class ShellBuilder {
 public:
  ShellBuilder();

  void add_module(std::unique_ptr<Module> module) { modules_.add(std::move(module)); }
  void set_own_command_handler(OwnCommandHandler handler) { own_commands_ = std::move(handler); }
  void set_runtime_probe(RuntimeProbe probe) { probe_ = std::move(probe); }
  const ModuleList& modules() const { return modules_; }

  // Builds the application and runs its event loop. When the last window closes the process
  // ends with status 0 from inside; an error that keeps the application from being built or
  // run comes back as its text. Failures inside the loop throw FatalError.
  std::optional<std::string> run(config::Context context, EventCallback on_event);

 private:
  std::string invoke_key_;
  ModuleList modules_;
  OwnCommandHandler own_commands_;
  RuntimeProbe probe_;
};

}  // namespace quillon::shell
