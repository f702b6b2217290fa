/*
 * Checks the storage helpers that turn an errno into a WriteProblem and a user-facing sentence,
 * and that probe a folder for room and writability. A parameter table pairs each errno with its
 * expected problem and text. The FolderWriteError fixture gives each test a new empty temporary
 * folder, which TearDown removes, so every probe must leave the folder empty.
 */
#include <gtest/gtest.h>
#include <glib.h>
#include <glib/gstdio.h>

#include <cerrno>
#include <string>

#include "storage/write_room.hpp"

namespace quillon::shell {
namespace {

struct ProblemCase {
  int error_number;
  WriteProblem problem;
  const char* text;
};

class WriteProblems : public testing::TestWithParam<ProblemCase> {};

TEST_P(WriteProblems, ReadAsTheUserMeetsThem) {
  // Each case checks the errno mapping and the text for that problem together.
  EXPECT_EQ(write_problem_of(GetParam().error_number), GetParam().problem);
  EXPECT_EQ(write_problem_text(GetParam().problem), GetParam().text);
}

INSTANTIATE_TEST_SUITE_P(
    Errors, WriteProblems,
    testing::Values(ProblemCase{0, WriteProblem::none, ""},
                    ProblemCase{ENOSPC, WriteProblem::full, "the disk is full"},
                    ProblemCase{EDQUOT, WriteProblem::full, "the disk is full"},
                    ProblemCase{EFBIG, WriteProblem::full, "the disk is full"},
                    ProblemCase{EROFS, WriteProblem::read_only, "the folder is read-only"},
                    ProblemCase{EACCES, WriteProblem::denied, "the folder may not be written to"},
                    ProblemCase{EPERM, WriteProblem::denied, "the folder may not be written to"},
                    ProblemCase{ENOENT, WriteProblem::missing, "the folder does not exist"},
                    ProblemCase{EIO, WriteProblem::other, "the file could not be written"}),
    [](const testing::TestParamInfo<ProblemCase>& info) { return "errno_" + std::to_string(info.param.error_number); });

class FolderWriteError : public testing::Test {
 protected:
  void SetUp() override {
    char* made = g_dir_make_tmp("quillon-room-XXXXXX", nullptr);
    ASSERT_NE(made, nullptr);
    folder_ = made;
    g_free(made);
  }
  void TearDown() override { g_rmdir(folder_.c_str()); }
  std::string folder_;
};

TEST_F(FolderWriteError, TakesAWriteAndLeavesNothingBehind) {
  // A 200 KiB probe write succeeds and returns 0.
  EXPECT_EQ(folder_write_error(folder_, 200 * 1024), 0);
  // The probe is gone: the folder can be removed as it was made.
  EXPECT_EQ(g_rmdir(folder_.c_str()), 0);
  // Recreates the folder just removed so TearDown's rmdir still has it to remove.
  g_mkdir(folder_.c_str(), 0700);
}

TEST_F(FolderWriteError, FindsAFolderThatIsNotThere) {
  // The room check and the write probe both report ENOENT for a missing folder.
  EXPECT_EQ(folder_room_error(folder_ + "/gone", 1), ENOENT);
  EXPECT_EQ(folder_write_error(folder_ + "/gone", 1), ENOENT);
}

TEST_F(FolderWriteError, FindsTooLittleRoomBeforeWriting) {
  // More than any file system here holds.
  EXPECT_EQ(folder_room_error(folder_, std::uint64_t{1} << 62), ENOSPC);
  // 1 << 62 bytes is 4 EiB, and the write probe reports ENOSPC for it as well.
  EXPECT_EQ(folder_write_error(folder_, std::uint64_t{1} << 62), ENOSPC);
  // A request for 4096 bytes fits, so the room check returns 0.
  EXPECT_EQ(folder_room_error(folder_, 4096), 0);
}

}  // namespace
}  // namespace quillon::shell
