/*
 * Tells whether a process still has live children by walking each numeric /proc entry, reading its
 * stat file whole and parsing the parent id and state from it. Parsing starts at the last ')', so
 * spaces or parentheses in the command name cannot shift the fields. Zombies count as ended.
 */
#include "lifecycle/child_processes.hpp"

#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <charconv>
#include <memory>
#include <string>

namespace quillon::shell {

std::optional<ProcessStat> parse_process_stat(std::string_view stat) {
  const auto close = stat.rfind(')');
  // Needs ") S " plus one more character after the name: for "1 (a) S 7", close is 4 and the rest
  // is "S 7".
  if (close == std::string_view::npos || close + 4 >= stat.size()) return std::nullopt;
  std::string_view rest = stat.substr(close + 2);  // "S 1234 ..."
  const char state = rest[0];
  if (rest.size() < 3 || rest[1] != ' ') return std::nullopt;
  rest.remove_prefix(2);
  pid_t parent = 0;
  // from_chars stops at the space after the parent field, so the fields after it are never read.
  auto [end, error] = std::from_chars(rest.data(), rest.data() + rest.size(), parent);
  if (error != std::errc() || end == rest.data()) return std::nullopt;
  return ProcessStat{parent, state == 'Z' || state == 'X'};
}

std::optional<std::string> read_open_file(int fd) {
  std::string text;
  char buffer[512];
  for (;;) {
    const ssize_t got = read(fd, buffer, sizeof buffer);
    // End of file returns what was read so far; an interrupted read is simply retried.
    if (got == 0) return text;
    if (got > 0) {
      text.append(buffer, static_cast<std::size_t>(got));
    } else if (errno != EINTR) {
      return std::nullopt;
    }
  }
}

bool has_running_children(pid_t parent) {
  std::unique_ptr<DIR, int (*)(DIR*)> proc(opendir("/proc"), closedir);
  if (!proc) return false;
  while (dirent* entry = readdir(proc.get())) {
    // Entries such as "self" or "." are not process ids and are skipped.
    if (!std::isdigit(static_cast<unsigned char>(entry->d_name[0]))) continue;
    // A process may end at any point of the walk: its file is then missing or unreadable.
    const int fd = open((std::string("/proc/") + entry->d_name + "/stat").c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) continue;
    const std::optional<std::string> line = read_open_file(fd);
    close(fd);
    if (!line) continue;
    auto stat = parse_process_stat(*line);
    if (stat && stat->parent == parent && !stat->ended) return true;
  }
  return false;
}

}  // namespace quillon::shell
