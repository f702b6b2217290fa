/*
 * Checks start_room_shortfall, which reports a lack of free space for the data folder, and the
 * user notice and log error built from a needed and free byte count.
 */
#include <gtest/gtest.h>
#include <glib.h>
#include <glib/gstdio.h>

#include <string>

#include "storage/start_room.hpp"

namespace quillon::shell {
namespace {

TEST(StartRoom, AFolderWithRoomOrNoneToReadIsLetThrough) {
  char* made = g_dir_make_tmp("quillon-start-room-XXXXXX", nullptr);
  ASSERT_NE(made, nullptr);
  const std::string folder = made;
  g_free(made);
  EXPECT_FALSE(start_room_shortfall(folder));
  // Whatever cannot be read is met by the checks after this one.
  EXPECT_FALSE(start_room_shortfall(folder + "/gone"));
  EXPECT_FALSE(start_room_shortfall(""));
  g_rmdir(folder.c_str());
}

TEST(StartRoom, SaysWhatIsNeededAndWhatIsFree) {
  // Needed then free: 1048576 bytes prints as "1.0 MB" and 4096 as "4.1 kB" in decimal units with
  // a no-break space; zero prints as "0 bytes".
  const StartRoom room{1024 * 1024, 4096};
  EXPECT_EQ(start_room_notice(room),
            "The disk that holds your Quillon library is full. Quillon needs 1.0\u00a0MB free on it to open your "
            "library safely, and 4.1\u00a0kB is free. Free some space on that disk, then start Quillon again. "
            "Your library was not changed.");
  EXPECT_EQ(start_room_error("/data/io.tarnwick.quillon", {1024 * 1024, 0}),
            "the data folder's disk is full; not opening the web engine's storage in /data/io.tarnwick.quillon: "
            "1.0\u00a0MB free needed to open it, 0 bytes free; free some space and start again");
}

}  // namespace
}  // namespace quillon::shell
