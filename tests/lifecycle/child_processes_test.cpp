/*
 * Checks reading /proc stat lines: parsing the parent id and whether the process has ended,
 * reading an already-open stat file, and has_running_children seeing a live child until it becomes
 * a zombie.
 */
#include <gtest/gtest.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <optional>
#include <string>

#include "lifecycle/child_processes.hpp"

namespace quillon::shell {
namespace {

TEST(ParseProcessStat, ReadsParentAndStatePastAnAwkwardName) {
  // The name holds spaces and its own parentheses, so the fields after it can only be found after
  // the last closing parenthesis.
  auto stat = parse_process_stat("4242 (Web (Content) 2) S 77 4242 4242 0 -1 4194560 ...");
  ASSERT_TRUE(stat.has_value());
  EXPECT_EQ(stat->parent, 77);
  EXPECT_FALSE(stat->ended);
}

TEST(ParseProcessStat, AZombieHasEnded) {
  // State Z, a zombie, counts as ended.
  auto stat = parse_process_stat("9 (WebKitNetworkPr) Z 8 9 9 0 -1");
  ASSERT_TRUE(stat.has_value());
  EXPECT_TRUE(stat->ended);
}

TEST(ParseProcessStat, RefusesWhatIsNoStatLine) {
  EXPECT_EQ(parse_process_stat(""), std::nullopt);
  EXPECT_EQ(parse_process_stat("12 (cut"), std::nullopt);
  // A name with no closing parenthesis, or a state with no parent after it, is not a stat line.
  EXPECT_EQ(parse_process_stat("12 (x) S"), std::nullopt);
}

TEST(ReadOpenFile, GivesNothingForAProcessThatEndedOnceItsStatWasOpened) {
  // The child waits until it is killed; its stat file is opened first, then the child is killed
  // and reaped, so the read meets a process that is gone.
  pid_t child = fork();
  if (child == 0) {
    pause();
    _exit(0);
  }
  const int fd = open(("/proc/" + std::to_string(child) + "/stat").c_str(), O_RDONLY);
  ASSERT_GE(fd, 0);
  kill(child, SIGKILL);
  waitpid(child, nullptr, 0);
  EXPECT_EQ(read_open_file(fd), std::nullopt);
  close(fd);
}

TEST(ReadOpenFile, ReadsAWholeStatLine) {
  const int fd = open("/proc/self/stat", O_RDONLY);
  ASSERT_GE(fd, 0);
  auto line = read_open_file(fd);
  close(fd);
  ASSERT_TRUE(line.has_value());
  ASSERT_TRUE(parse_process_stat(*line).has_value());
  // The parsed parent of this process matches getppid, so the whole line was read.
  EXPECT_EQ(parse_process_stat(*line)->parent, getppid());
}

TEST(HasRunningChildren, SeesAChildUntilItEnds) {
  // The child blocks reading the pipe, so it lives until the parent closes the write end.
  int pipe_fds[2];
  ASSERT_EQ(pipe(pipe_fds), 0);
  pid_t child = fork();
  if (child == 0) {
    close(pipe_fds[1]);  // only the parent may hold the write end open
    char byte;
    (void)!read(pipe_fds[0], &byte, 1);
    _exit(0);
  }
  EXPECT_TRUE(has_running_children(getpid()));
  close(pipe_fds[1]);
  // Still a zombie until collected: already counted as ended.
  for (int i = 0; i < 2000 && has_running_children(getpid()); ++i) usleep(1000);
  EXPECT_FALSE(has_running_children(getpid()));
  waitpid(child, nullptr, 0);
  close(pipe_fds[0]);
}

}  // namespace
}  // namespace quillon::shell
