#pragma once
// The program's own commands, looked up by exact name.

#include <span>
#include <string_view>

#include "command.hpp"

namespace quillon {

using CommandTask = void (*)(CommandRequest request);

struct CommandEntry {
  std::string_view name;
  CommandTask run;
};

std::span<const CommandEntry> program_commands();

// Exact text only: no case folding, trimming or prefix matching.
const CommandEntry* find_command(std::span<const CommandEntry> table, std::string_view name);

// Fetches spend their time waiting on the network, so a few per core keep the machine busy.
inline constexpr unsigned kWorkersPerCore = 4;
// The most worker threads the pool runs at once; further tasks queue.
unsigned worker_limit();

// dispatch_command over any table; runs the found task detached on the worker pool.
bool dispatch_to(std::span<const CommandEntry> table, CommandRequest&& request);

}  // namespace quillon
