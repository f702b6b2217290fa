#pragma once
// The program's start-up: the context built on a thread of its own, then the shell's run.

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <variant>

#include "config/context.hpp"
#include "lifecycle/runtime_probe.hpp"

namespace quillon {

// The process's main routine: hands over to `run`.
void program_entry();

// Builds the shell with the link opener and the command dispatcher, builds the context on its
// own thread and runs the event loop, which ends the process itself. Throws
// shell::FatalError for every failure on the way.
void run();

inline constexpr std::size_t kContextThreadStack = 8 * 1024 * 1024;

// What `run` is made of; the defaults are the program's own. Tests swap in failing parts.
struct StartupParts {
  std::function<config::Context(const config::AssetTable&)> build_context =
      [](const config::AssetTable& assets) { return config::run_context_builder(assets); };
  shell::RuntimeProbe runtime_probe = shell::probe_installed_runtime;
  std::size_t context_thread_stack = kContextThreadStack;
};
void run(const StartupParts& parts);

// Filled once by the context thread: the context, or the text of the failure that stopped it.
using ContextOutcome = std::optional<std::variant<config::Context, std::string>>;

// The context thread's body: builds the context from the record and leaves the outcome.
void context_thread_main(const config::AssetTable& assets, const StartupParts& parts,
                         ContextOutcome& slot);

}  // namespace quillon
