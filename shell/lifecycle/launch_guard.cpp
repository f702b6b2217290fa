#include "lifecycle/launch_guard.hpp"

#include <dirent.h>
#include <fcntl.h>
#include <glib-unix.h>
#include <glib.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdlib>
#include <memory>
#include <set>

namespace quillon::shell {

namespace {
struct Watch {
  std::function<void()> ended_unheard;
};

// The launcher's end of a launch socket: a local socket that takes its peer's credentials.
bool is_launch_socket(int fd) {
  int domain = 0;
  int passcred = 0;
  socklen_t size = sizeof domain;
  if (getsockopt(fd, SOL_SOCKET, SO_DOMAIN, &domain, &size) != 0 || domain != AF_UNIX) return false;
  size = sizeof passcred;
  return getsockopt(fd, SOL_SOCKET, SO_PASSCRED, &passcred, &size) == 0 && passcred == 1;
}

// The descriptors open now, but the one the listing itself takes.
std::set<int> open_descriptors() {
  std::set<int> found;
  DIR* dir = opendir("/proc/self/fd");
  if (!dir) return found;
  while (const dirent* entry = readdir(dir))
    if (entry->d_name[0] != '.') found.insert(std::atoi(entry->d_name));
  found.erase(dirfd(dir));
  closedir(dir);
  return found;
}

gboolean on_ready(gint fd, GIOCondition, gpointer data) {
  auto* watch = static_cast<Watch*>(data);
  char byte = 0;
  const ssize_t pending = recv(fd, &byte, 1, MSG_PEEK | MSG_DONTWAIT);
  if (pending != 0) return G_SOURCE_REMOVE;  // the process said who it is; the engine reads it
  // Ended unheard: in place of the launch socket, one whose peer stays open and never writes.
  int pair[2];
  if (socketpair(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0, pair) != 0) return G_SOURCE_REMOVE;
  const bool replaced = dup3(pair[0], fd, O_CLOEXEC) >= 0;
  close(pair[0]);
  if (!replaced) {
    close(pair[1]);
    return G_SOURCE_REMOVE;
  }
  // pair[1] stays open for the program's life: the engine's wait on it never ends.
  auto ended = std::move(watch->ended_unheard);
  g_idle_add_once([](gpointer call) {
    std::unique_ptr<std::function<void()>> run(static_cast<std::function<void()>*>(call));
    (*run)();
  }, new std::function<void()>(std::move(ended)));
  return G_SOURCE_REMOVE;
}
}  // namespace

void guard_launches(const std::function<void()>& start, std::function<void()> ended_unheard) {
  const std::set<int> before = open_descriptors();
  start();
  for (int fd : open_descriptors()) {
    if (before.count(fd) || !is_launch_socket(fd)) continue;
    // Ahead of the engine's own watch on the same socket.
    g_unix_fd_add_full(G_PRIORITY_HIGH - 100, fd, static_cast<GIOCondition>(G_IO_IN | G_IO_HUP | G_IO_ERR), on_ready,
                       new Watch{ended_unheard}, [](gpointer data) { delete static_cast<Watch*>(data); });
  }
}

}  // namespace quillon::shell
