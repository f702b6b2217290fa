#pragma once
#include <optional>
#include <string>
#include <string_view>
#include <sys/types.h>

namespace quillon::shell {

struct ProcessStat {
  pid_t parent;
  bool ended;  // a zombie: gone but not yet collected
};

// Reads the parent and state out of a /proc/<pid>/stat line, whose command name may itself
// hold spaces and parentheses.
std::optional<ProcessStat> parse_process_stat(std::string_view stat);

// The whole of a small file already open, such as a process's stat; nothing when it cannot be
// read, as when the process ended after the file was opened.
std::optional<std::string> read_open_file(int fd);

// Whether a process whose parent is `parent` still runs (the engine's helpers are ours).
bool has_running_children(pid_t parent);

}  // namespace quillon::shell
