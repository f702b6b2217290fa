#include <glib.h>

#include <algorithm>

#include "command_names.hpp"
#include "command_table.hpp"
#include "dispatcher.hpp"
#include "fetch_url_command.hpp"
#include "secret_commands.hpp"

namespace quillon {
namespace {

constexpr CommandEntry commands[] = {
    {names::fetch_url, fetch_url, Lane::network},
    {names::secret_read, secret_read},
    {names::secret_write, secret_write},
    {names::secret_remove, secret_remove},
};

struct Job {
  CommandTask run;
  CommandRequest request;
};

void on_job(gpointer data, gpointer) {
  std::unique_ptr<Job> job(static_cast<Job*>(data));
  job->run(std::move(job->request));
}

// Made at the first command of each lane and kept for the life of the process. The network
// lane is wide enough that a slow fetch rarely queues another behind it, and each lane is
// bounded so a burst of calls from the page waits its turn instead of starting a thread per call.
GThreadPool* worker_pool(Lane lane) {
  static GThreadPool* network =
      g_thread_pool_new(on_job, nullptr, static_cast<gint>(worker_limit()), FALSE, nullptr);
  static GThreadPool* local =
      g_thread_pool_new(on_job, nullptr, static_cast<gint>(kLocalWorkers), FALSE, nullptr);
  return lane == Lane::network ? network : local;
}

}  // namespace

std::span<const CommandEntry> program_commands() { return commands; }

unsigned worker_limit() { return kWorkersPerCore * std::max(1u, g_get_num_processors()); }

const CommandEntry* find_command(std::span<const CommandEntry> table, std::string_view name) {
  for (const CommandEntry& entry : table) {
    if (entry.name == name) return &entry;
  }
  return nullptr;
}

bool dispatch_to(std::span<const CommandEntry> table, CommandRequest&& request) {
  const CommandEntry* entry = find_command(table, request.name);
  if (!entry) return false;
  auto* job = new Job{entry->run, std::move(request)};
  // A shared pool only fails to start a thread when the system is out of them; the job then
  // waits in the queue for the next free worker, so the error needs no answer of its own.
  GError* error = nullptr;
  g_thread_pool_push(worker_pool(entry->lane), job, &error);
  g_clear_error(&error);
  return true;
}

bool dispatch_command(CommandRequest&& request) {
  return dispatch_to(program_commands(), std::move(request));
}

}  // namespace quillon
