/*
 * Checks guard_launches on launch sockets. The guard is given a function that opens a socket pair
 * and a callback for a peer that ends without sending anything. Only sockets with SO_PASSCRED set
 * are watched, and a watched socket whose peer leaves unheard never turns readable for the
 * launcher.
 */
#include <gtest/gtest.h>
#include <glib.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include "lifecycle/launch_guard.hpp"

namespace quillon::shell {
namespace {

// A launch socket as the engine opens one: the launcher's end takes its peer's credentials.
struct Launch {
  // Both ends start at -1, meaning not open; the destructor closes only those still open.
  int ours = -1;
  int peer = -1;
  bool ended_unheard = false;

  // The first lambda opens the pair inside guard_launches; credentials sets SO_PASSCRED on our
  // end, which decides whether the guard watches it.
  void start(bool credentials) {
    guard_launches(
        [&] {
          int pair[2];
          ASSERT_EQ(socketpair(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0, pair), 0);
          const int on = credentials ? 1 : 0;
          setsockopt(pair[0], SOL_SOCKET, SO_PASSCRED, &on, sizeof on);
          ours = pair[0];
          peer = pair[1];
        },
        [this] { ended_unheard = true; });
  }
  // Fifty non-blocking turns of the default main context give the guard's watches time to run.
  void run_loop() {
    for (int turn = 0; turn < 50; ++turn) g_main_context_iteration(nullptr, FALSE);
  }
  // A zero-timeout poll returns the events on our end without waiting.
  short ready() const {
    pollfd wait{ours, POLLIN, 0};
    poll(&wait, 1, 0);
    return wait.revents;
  }
  ~Launch() {
    if (ours >= 0) close(ours);
    if (peer >= 0) close(peer);
  }
};

TEST(LaunchGuard, APeerThatEndsUnheardLeavesTheLauncherASocketThatNeverAnswers) {
  Launch launch;
  launch.start(true);
  close(launch.peer);
  launch.peer = -1;
  launch.run_loop();
  EXPECT_TRUE(launch.ended_unheard);
  // Our end shows no events at all, not even the hangup a closed peer would bring.
  EXPECT_EQ(launch.ready(), 0);
}

TEST(LaunchGuard, APeerThatSaysWhoItIsIsLeftToTheEngine) {
  Launch launch;
  launch.start(true);
  ASSERT_EQ(send(launch.peer, "x", 1, 0), 1);
  launch.run_loop();
  close(launch.peer);
  launch.peer = -1;
  launch.run_loop();
  EXPECT_FALSE(launch.ended_unheard);
  char byte = 0;
  // The byte the peer sent is still readable on our end, so the guard did not consume it.
  EXPECT_EQ(recv(launch.ours, &byte, 1, MSG_DONTWAIT), 1);
}

TEST(LaunchGuard, OtherSocketsAreNotWatched) {
  Launch launch;
  launch.start(false);
  close(launch.peer);
  launch.peer = -1;
  launch.run_loop();
  EXPECT_FALSE(launch.ended_unheard);
  // Unwatched, our end turns readable at end of file once the peer closes, and the callback is not
  // run.
  EXPECT_NE(launch.ready() & POLLIN, 0);
}

}  // namespace
}  // namespace quillon::shell
