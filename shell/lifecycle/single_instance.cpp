#include "lifecycle/single_instance.hpp"

#include <fcntl.h>
#include <glib-unix.h>
#include <glib.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <optional>
#include <string_view>

#include "common/fatal_error.hpp"
#include "common/shell_texts.hpp"
#include "lifecycle/instance_address.hpp"
#include "lifecycle/quit_limits.hpp"
#include "storage/held_folder.hpp"

namespace quillon::shell {

namespace {
constexpr const char* kLockName = "instance.lock";
constexpr std::string_view kPresentAsk = "present\n";
constexpr std::string_view kPresented = "presented\n";
constexpr std::string_view kClosing = "closing\n";
// Reaching the running program, from the first connect to its answer, retried while it may still
// be starting to listen: well inside the 5 s a user waits for a window before starting again.
constexpr gint64 kReachLimitUs = 3 * G_USEC_PER_SEC;
// A closing program ends within its own quit limit; this leaves room beyond it.
constexpr int kClosingWaitMs = static_cast<int>(kQuitLimitMs) + 15000;
constexpr int kLockPollMs = 50;

// The address's length for bind and connect; 0 when it cannot be one.
socklen_t socket_address(const InstanceAddress& where, sockaddr_un& address) {
  address = {};
  address.sun_family = AF_UNIX;
  // A path ends with a NUL; an abstract name starts with one and is as long as the length says.
  if (where.name.empty() || where.name.size() > sizeof(address.sun_path) - 1) return 0;
  std::memcpy(address.sun_path + (where.abstract ? 1 : 0), where.name.data(), where.name.size());
  return static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + where.name.size() + 1);
}

// Anyone may bind an abstract name: only a peer of this user is answered or believed.
bool same_user(int fd) {
  ucred peer{};
  socklen_t size = sizeof(peer);
  return getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &peer, &size) == 0 && peer.uid == getuid();
}

InstanceAddress address_for(const std::string& folder) {
  std::unique_ptr<char, decltype(&std::free)> resolved(realpath(folder.c_str(), nullptr), &std::free);
  const char* runtime = g_getenv("XDG_RUNTIME_DIR");
  return instance_address(resolved ? resolved.get() : folder, runtime && *runtime == '/' ? runtime : "", getuid());
}

bool try_lock(int fd) { return flock(fd, LOCK_EX | LOCK_NB) == 0; }

int ms_until(gint64 deadline) {
  const gint64 left = deadline - g_get_monotonic_time();
  return left > 0 ? static_cast<int>((left + 999) / 1000) : 0;
}

// What the running program answered by `deadline`; nothing when it could not be reached. Never
// blocks past it: the socket is non-blocking, so a listener that never accepts costs nothing.
std::string ask_running_program(const InstanceAddress& where, gint64 deadline) {
  sockaddr_un address;
  const socklen_t length = socket_address(where, address);
  if (length == 0) return {};
  int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
  if (fd < 0) return {};
  std::string answer;
  if (connect(fd, reinterpret_cast<sockaddr*>(&address), length) == 0 && same_user(fd) &&
      send(fd, kPresentAsk.data(), kPresentAsk.size(), MSG_NOSIGNAL) == static_cast<ssize_t>(kPresentAsk.size())) {
    pollfd wait{fd, POLLIN, 0};
    char buffer[32];
    while (answer.find('\n') == std::string::npos && answer.size() < kPresented.size() &&
           poll(&wait, 1, ms_until(deadline)) > 0) {
      ssize_t n = read(fd, buffer, sizeof(buffer));
      if (n < 0 && (errno == EAGAIN || errno == EINTR)) continue;
      if (n <= 0) break;
      answer.append(buffer, static_cast<std::size_t>(n));
    }
  }
  close(fd);
  return answer;
}

// A link at the socket's path would hand the question to whatever it points at.
bool linked_socket(const InstanceAddress& where) {
  return !where.abstract && HeldFolder::open(where.folder).entry(where.entry) == HeldFolder::Entry::link;
}

bool wait_for_lock(int fd, int limit_ms) {
  for (int waited = 0; waited < limit_ms; waited += kLockPollMs) {
    if (try_lock(fd)) return true;
    g_usleep(kLockPollMs * 1000);
  }
  return try_lock(fd);
}

struct Peer {
  SingleInstance* owner;
  int fd;
  std::string heard;
  ~Peer() { close(fd); }
};
}  // namespace

SingleInstance::Claim SingleInstance::claim(const std::string& folder, std::unique_ptr<SingleInstance>& held) {
  if (g_mkdir_with_parents(folder.c_str(), 0700) != 0)
    throw FatalError(std::string(texts::kDataFolderUnusable) + open_problem(folder, errno));
  const HeldFolder data = HeldFolder::open(folder);
  int fd = data.open_file(kLockName, O_RDWR | O_CREAT, 0600);
  if (fd < 0) throw FatalError(std::string(texts::kDataFolderUnusable) + open_problem(data.path_of(kLockName), errno));
  const InstanceAddress where = address_for(folder);

  const auto give_up = [fd](const std::string& why) {
    close(fd);
    return FatalError(std::string(texts::kDataFolderInUse) + why);
  };

  const gint64 deadline = g_get_monotonic_time() + kReachLimitUs;
  bool ours = try_lock(fd);
  if (!ours && linked_socket(where)) throw give_up(folder + " (" + open_problem(where.name, ELOOP) + ")");
  while (!ours) {
    const std::string answer = ask_running_program(where, deadline);
    if (answer == kPresented) {
      close(fd);
      return Claim::handed_over;
    }
    // It ends within its quit limit and leaves the folder to us.
    if (answer == kClosing) {
      if (!wait_for_lock(fd, kClosingWaitMs)) throw give_up(folder);
      break;
    }
    // Not listening yet, or not reachable at all: a squatted name, a stopped program, a stranger.
    if (g_get_monotonic_time() >= deadline) throw give_up(folder);
    g_usleep(static_cast<gulong>(std::min(kLockPollMs, ms_until(deadline))) * 1000);
    ours = try_lock(fd);
  }
  held.reset(new SingleInstance(fd, where));
  return Claim::ours;
}

void SingleInstance::listen(std::function<void()> present) {
  present_ = std::move(present);
  sockaddr_un address;
  const socklen_t length = socket_address(address_, address);
  if (length == 0) return;  // later starts then cannot reach this one
  std::optional<HeldFolder> folder;
  if (!address_.abstract) {
    folder = HeldFolder::open(address_.folder);
    const HeldFolder::Entry there = folder->entry(address_.entry);
    if (there == HeldFolder::Entry::link) {
      say_link_not_followed(address_.name);
      return;
    }
    // Left by a program that crashed; the lock says it is gone. Should a link be put here after
    // this, bind fails rather than follow it.
    if (there != HeldFolder::Entry::none) folder->remove(address_.entry);
  }
  listen_fd_ = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
  if (listen_fd_ < 0) return;
  if (bind(listen_fd_, reinterpret_cast<sockaddr*>(&address), length) != 0 ||
      (folder && folder->set_mode(address_.entry, 0600) != 0) || ::listen(listen_fd_, 4) != 0) {
    close(listen_fd_);
    listen_fd_ = -1;
    return;
  }
  g_unix_fd_add(listen_fd_, G_IO_IN, [](int fd, GIOCondition, gpointer data) -> gboolean {
    int peer = accept4(fd, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
    if (peer >= 0 && !same_user(peer)) close(peer);
    else if (peer >= 0) on_connection(peer, static_cast<SingleInstance*>(data));
    return G_SOURCE_CONTINUE;
  }, this);
}

void SingleInstance::on_connection(int fd, SingleInstance* self) {
  // Read without blocking the main loop: a peer that never writes costs one descriptor.
  g_unix_fd_add_full(G_PRIORITY_DEFAULT, fd, static_cast<GIOCondition>(G_IO_IN | G_IO_HUP | G_IO_ERR),
      [](int fd, GIOCondition, gpointer data) -> gboolean {
        auto* peer = static_cast<Peer*>(data);
        char buffer[32];
        ssize_t n = read(fd, buffer, sizeof(buffer));
        if (n > 0) peer->heard.append(buffer, static_cast<std::size_t>(n));
        if (n > 0 && peer->heard.size() < kPresentAsk.size()) return G_SOURCE_CONTINUE;
        if (n < 0 && errno == EAGAIN) return G_SOURCE_CONTINUE;
        if (peer->heard == kPresentAsk) {
          SingleInstance* owner = peer->owner;
          std::string_view answer = owner->closing_ ? kClosing : kPresented;
          (void)!send(fd, answer.data(), answer.size(), MSG_NOSIGNAL);
          if (!owner->closing_ && owner->present_) owner->present_();
        }
        return G_SOURCE_REMOVE;
      },
      new Peer{self, fd, {}}, [](gpointer data) { delete static_cast<Peer*>(data); });
}

SingleInstance::~SingleInstance() {
  if (listen_fd_ >= 0) close(listen_fd_);
  close(lock_fd_);  // the socket file stays: the next holder of the lock replaces it
}

}  // namespace quillon::shell
