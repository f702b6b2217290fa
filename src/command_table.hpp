#pragma once
// The program's own commands, looked up by exact name.

#include <span>
#include <string_view>

#include "command.hpp"

namespace quillon {

using CommandTask = void (*)(CommandRequest request);

// Each lane has workers of its own, so a command never queues behind another lane's calls:
// a slow network cannot hold up the secrets.
enum class Lane { local, network };

struct CommandEntry {
  std::string_view name;
  CommandTask run;
  Lane lane = Lane::local;
};

std::span<const CommandEntry> program_commands();

// Exact text only: no case folding, trimming or prefix matching.
const CommandEntry* find_command(std::span<const CommandEntry> table, std::string_view name);

// Fetches spend their time waiting on the network, so a few per core keep the machine busy.
inline constexpr unsigned kWorkersPerCore = 4;
// The most worker threads the network lane runs at once; further tasks queue.
unsigned worker_limit();
// The local lane's workers: each storage call is bounded in time, and few run at once.
inline constexpr unsigned kLocalWorkers = 4;

// dispatch_command over any table; runs the found task detached on its lane's worker pool.
bool dispatch_to(std::span<const CommandEntry> table, CommandRequest&& request);

}  // namespace quillon
