// Takes an abstract socket name first, as a squatter would, for the single-instance cases:
// abstract_listener_app NAME [ANSWER]. Says "listening" once bound, then accepts every caller
// and keeps it open; with ANSWER, writes it back whenever a caller writes. Runs until killed.
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstddef>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

int main(int argc, char** argv) {
  if (argc < 2 || argc > 3) {
    std::fprintf(stderr, "usage: %s NAME [ANSWER]\n", argv[0]);
    return 2;
  }
  const std::string name = argv[1];
  const std::string answer = argc == 3 ? argv[2] : "";
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  if (name.size() + 1 > sizeof(address.sun_path)) return 2;
  // The name is exactly as long as given, as the program asks for it: no padding after it.
  std::memcpy(address.sun_path + 1, name.data(), name.size());
  const auto length = static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + 1 + name.size());
  const int listener = socket(AF_UNIX, SOCK_STREAM, 0);
  if (listener < 0 || bind(listener, reinterpret_cast<sockaddr*>(&address), length) != 0 || listen(listener, 16) != 0) {
    std::perror("abstract_listener_app");
    return 1;
  }
  std::puts("listening");
  std::fflush(stdout);
  std::vector<pollfd> fds{{listener, POLLIN, 0}};
  for (;;) {
    if (poll(fds.data(), fds.size(), -1) < 0) continue;
    for (std::size_t i = fds.size(); i-- > 1;) {
      if (!fds[i].revents) continue;
      char buffer[256];
      const ssize_t n = read(fds[i].fd, buffer, sizeof(buffer));
      if (n <= 0) {
        close(fds[i].fd);
        fds.erase(fds.begin() + static_cast<std::ptrdiff_t>(i));
      } else if (!answer.empty()) {
        (void)!write(fds[i].fd, answer.data(), answer.size());
      }
    }
    if (fds[0].revents & POLLIN) {
      const int caller = accept(listener, nullptr, nullptr);
      if (caller >= 0) fds.push_back({caller, POLLIN, 0});
    }
  }
}
