/*
 * Tells whether a process has a child that has not ended. It reads the stat line of each numeric
 * /proc entry and compares that entry's parent id and state.
 */
#include "child_processes.hpp"

#include <dirent.h>

#include <cctype>
#include <charconv>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>

namespace quillon::shell {

std::optional<ProcessStat> parse_process_stat(std::string_view stat) {
  // The command name in parentheses may itself hold ')' or spaces, so the fields start after the
  // last ')'. What follows is a space, the state letter, a space and the parent id.
  const auto close = stat.rfind(')');
  // close + 4 < size guarantees the state letter exists before rest[0] is read.
  if (close == std::string_view::npos || close + 4 >= stat.size()) return std::nullopt;
  std::string_view rest = stat.substr(close + 2);  // "S 1234 ..."
  const char state = rest[0];
  if (rest.size() < 3 || rest[1] != ' ') return std::nullopt;
  rest.remove_prefix(2);
  pid_t parent = 0;
  auto [end, error] = std::from_chars(rest.data(), rest.data() + rest.size(), parent);
  if (error != std::errc() || end == rest.data()) return std::nullopt;
  // A zombie (Z) or dead (X) process counts as ended.
  return ProcessStat{parent, state == 'Z' || state == 'X'};
}

bool has_running_children(pid_t parent) {
  std::unique_ptr<DIR, int (*)(DIR*)> proc(opendir("/proc"), closedir);
  if (!proc) return false;
  while (dirent* entry = readdir(proc.get())) {
    if (!std::isdigit(static_cast<unsigned char>(entry->d_name[0]))) continue;
    // A process that exits between readdir and this read leaves an empty line, which the parser
    // rejects.
    std::ifstream file(std::string("/proc/") + entry->d_name + "/stat");
    std::string line(std::istreambuf_iterator<char>(file), {});
    auto stat = parse_process_stat(line);
    if (stat && stat->parent == parent && !stat->ended) return true;
  }
  return false;
}

}  // namespace quillon::shell
