/*
 * Checks HeldFolder, which opens a folder once and then opens, makes, inspects, moves, removes and
 * sets the mode of single entries in it without following a symbolic link at the entry. The
 * fixture makes a temporary root holding the held folder and a second folder standing for the
 * user's files, which links point into. Each test then reads those files back to show they stayed
 * unchanged and that nothing was made beside them. open_problem turns an open error into the text
 * the user is shown.
 */
#include <gtest/gtest.h>
#include <fcntl.h>
#include <glib.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>

#include "common/shell_texts.hpp"
#include "storage/held_folder.hpp"

namespace quillon::shell {
namespace {

// A folder of the host's with, beside it, a folder of the user's that links may point into.
class HeldFolderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    gchar* root = g_dir_make_tmp("quillon-held-XXXXXX", nullptr);
    ASSERT_NE(root, nullptr);
    root_ = root;
    g_free(root);
    folder_ = root_ + "/data";
    elsewhere_ = root_ + "/elsewhere";
    ASSERT_EQ(mkdir(folder_.c_str(), 0700), 0);
    ASSERT_EQ(mkdir(elsewhere_.c_str(), 0700), 0);
  }
  // Removes the whole temporary root, links and sockets included, in one shell command.
  void TearDown() override { ASSERT_EQ(system(("rm -rf '" + root_ + "'").c_str()), 0); }

  // Makes a link at name inside the held folder, pointing at target.
  void link(const std::string& target, const std::string& name) const {
    ASSERT_EQ(symlink(target.c_str(), (folder_ + "/" + name).c_str()), 0) << std::strerror(errno);
  }
  static void write(const std::string& path, const std::string& bytes) { std::ofstream(path, std::ios::binary) << bytes; }
  static std::string read(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
  }
  // lstat, so a dangling link counts as present even though its target is not.
  static bool exists(const std::string& path) {
    struct stat status {};
    return lstat(path.c_str(), &status) == 0;
  }

  std::string root_;
  std::string folder_;
  std::string elsewhere_;
};

TEST_F(HeldFolderTest, ALinkIsNeverOpenedNorItsTargetMade) {
  const std::string user_file = elsewhere_ + "/notes.txt";
  write(user_file, "the user's own");
  link(elsewhere_ + "/made-by-a-link", "dangling");
  link(user_file, "to-a-file");
  const HeldFolder folder = HeldFolder::open(folder_);
  ASSERT_TRUE(folder.ok());

  struct Case {
    const char* name;
    int flags;
    int error;
  };
  // A link is refused with ELOOP whatever the flags; only O_CREAT with O_EXCL gives EEXIST,
  // because the link's own name already exists. In no case is the dangling target made.
  const Case cases[] = {
      {"dangling", O_RDWR | O_CREAT, ELOOP},
      {"dangling", O_WRONLY | O_CREAT | O_EXCL, EEXIST},
      {"to-a-file", O_RDWR | O_CREAT, ELOOP},
      {"to-a-file", O_WRONLY | O_TRUNC, ELOOP},
      {"to-a-file", O_RDONLY, ELOOP},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.name) + " flags " + std::to_string(c.flags));
    errno = 0;
    EXPECT_EQ(folder.open_file(c.name, c.flags), -1);
    EXPECT_EQ(errno, c.error);
  }
  EXPECT_FALSE(exists(elsewhere_ + "/made-by-a-link"));
  EXPECT_EQ(read(user_file), "the user's own");
  EXPECT_EQ(folder.entry("dangling"), HeldFolder::Entry::link);
  EXPECT_EQ(folder.entry("to-a-file"), HeldFolder::Entry::link);
}

TEST_F(HeldFolderTest, FilesOfItsOwnAreMadeAndOpenedInTheFolder) {
  const HeldFolder folder = HeldFolder::open(folder_);
  // The checks at the end of this test show the file is made with exactly the 0600 given here and
  // its descriptor is closed on exec.
  const int made = folder.open_file("instance.lock", O_RDWR | O_CREAT, 0600);
  ASSERT_GE(made, 0) << std::strerror(errno);
  ASSERT_EQ(::write(made, "x", 1), 1);
  close(made);
  EXPECT_EQ(folder.entry("instance.lock"), HeldFolder::Entry::file);
  EXPECT_EQ(read(folder.path_of("instance.lock")), "x");
  // Opening an own file again with O_CREAT succeeds, so an existing file is not refused.
  const int again = folder.open_file("instance.lock", O_RDWR | O_CREAT);
  EXPECT_GE(again, 0);
  close(again);
  // Made by this process only, and its descriptors do not reach the engine's processes.
  struct stat status {};
  ASSERT_EQ(stat(folder.path_of("instance.lock").c_str(), &status), 0);
  EXPECT_EQ(status.st_mode & 0777, 0600u);
  const int fd = folder.open_file("instance.lock", O_RDONLY);
  EXPECT_TRUE(fcntl(fd, F_GETFD) & FD_CLOEXEC);
  close(fd);
}

TEST_F(HeldFolderTest, TellsWhatIsAtANameWithoutFollowingIt) {
  write(folder_ + "/file", "");
  ASSERT_EQ(mkdir((folder_ + "/folder").c_str(), 0700), 0);
  link(elsewhere_, "link-to-folder");
  link(elsewhere_ + "/none", "dangling");
  // A bound Unix socket is an entry that entry must tell apart from a file.
  const int listener = socket(AF_UNIX, SOCK_STREAM, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  const std::string socket_path = folder_ + "/socket";
  ASSERT_LT(socket_path.size(), sizeof(address.sun_path));
  std::strcpy(address.sun_path, socket_path.c_str());
  ASSERT_EQ(bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof(address)), 0);

  const HeldFolder folder = HeldFolder::open(folder_);
  const std::pair<const char*, HeldFolder::Entry> cases[] = {
      {"none", HeldFolder::Entry::none},        {"file", HeldFolder::Entry::file},
      {"folder", HeldFolder::Entry::folder},    {"socket", HeldFolder::Entry::socket},
      {"link-to-folder", HeldFolder::Entry::link}, {"dangling", HeldFolder::Entry::link},
  };
  // A link is reported as link whether its target is a folder or missing.
  for (const auto& [name, kind] : cases) EXPECT_EQ(folder.entry(name), kind) << name;
  close(listener);
}

TEST_F(HeldFolderTest, AFolderInsideIsNoLinkThoughTheHeldFolderMayBeReachedThroughOne) {
  ASSERT_EQ(mkdir((folder_ + "/localstorage").c_str(), 0700), 0);
  link(elsewhere_, "linked");
  const std::string through_link = root_ + "/placed";
  // The held folder itself is reached here through a link.
  ASSERT_EQ(symlink(folder_.c_str(), through_link.c_str()), 0);

  // A link in the path given to open is followed; only links at entries below it are refused.
  const HeldFolder placed = HeldFolder::open(through_link);
  ASSERT_TRUE(placed.ok()) << std::strerror(placed.error());
  EXPECT_TRUE(placed.folder("localstorage").ok());
  const HeldFolder linked = placed.folder("linked");
  EXPECT_FALSE(linked.ok());
  EXPECT_EQ(linked.error(), ELOOP);
  // A folder that failed to open still keeps its path, so messages can name it.
  EXPECT_EQ(linked.path(), through_link + "/linked");
  EXPECT_EQ(placed.folder("missing").error(), ENOENT);
  // Nothing is done in a folder that could not be held.
  errno = 0;
  // Every call on a folder that failed to open fails with its stored error, and entry answers
  // other.
  EXPECT_EQ(linked.open_file("made", O_WRONLY | O_CREAT), -1);
  EXPECT_EQ(errno, ELOOP);
  EXPECT_EQ(linked.entry("made"), HeldFolder::Entry::other);
  EXPECT_FALSE(exists(elsewhere_ + "/made"));
}

TEST_F(HeldFolderTest, MovesStayInTheFolderAndNeverReplaceWhatIsThere) {
  write(folder_ + "/damaged", "damaged");
  write(folder_ + "/kept", "kept before");
  const std::string user_file = elsewhere_ + "/notes.txt";
  write(user_file, "the user's own");
  link(user_file, "a-link");
  const HeldFolder folder = HeldFolder::open(folder_);

  errno = 0;
  // move never replaces a name that exists: it fails with EEXIST and the old contents stay.
  EXPECT_EQ(folder.move("damaged", "kept"), -1);
  EXPECT_EQ(errno, EEXIST);
  EXPECT_EQ(read(folder_ + "/kept"), "kept before");
  // Moving onto a link's name fails as well, and its target keeps its contents.
  EXPECT_EQ(folder.move("damaged", "a-link"), -1);
  EXPECT_EQ(read(user_file), "the user's own");
  EXPECT_EQ(folder.move("damaged", "aside"), 0);
  EXPECT_EQ(read(folder_ + "/aside"), "damaged");
  // A link moved or removed is the link, never what it points at.
  EXPECT_EQ(folder.move("a-link", "moved-link"), 0);
  EXPECT_EQ(folder.entry("moved-link"), HeldFolder::Entry::link);
  EXPECT_EQ(folder.remove("moved-link"), 0);
  EXPECT_EQ(read(user_file), "the user's own");
}

TEST_F(HeldFolderTest, AModeIsSetOnTheEntryNeverThroughALink) {
  const std::string user_file = elsewhere_ + "/notes.txt";
  write(user_file, "");
  ASSERT_EQ(chmod(user_file.c_str(), 0644), 0);
  link(user_file, "a-link");
  write(folder_ + "/own", "");
  const HeldFolder folder = HeldFolder::open(folder_);
  EXPECT_EQ(folder.set_mode("own", 0600), 0);
  // set_mode fails at a link, so the target keeps its 0644.
  EXPECT_NE(folder.set_mode("a-link", 0600), 0);
  struct stat status {};
  ASSERT_EQ(stat(user_file.c_str(), &status), 0);
  EXPECT_EQ(status.st_mode & 0777, 0644u);
}

TEST_F(HeldFolderTest, ANameBeyondOneEntryIsRefused) {
  write(elsewhere_ + "/target", "the user's own");
  const HeldFolder folder = HeldFolder::open(folder_);
  // Empty, ".", "..", and any name with a slash are refused by each call; open_file sets EINVAL.
  for (const char* name : {"", ".", "..", "../elsewhere/target", "a/b", "/etc/passwd"}) {
    SCOPED_TRACE(name);
    EXPECT_FALSE(is_entry_name(name));
    errno = 0;
    EXPECT_EQ(folder.open_file(name, O_WRONLY | O_TRUNC), -1);
    EXPECT_EQ(errno, EINVAL);
    EXPECT_EQ(folder.remove(name), -1);
    EXPECT_EQ(folder.move("x", name), -1);
  }
  // An embedded NUL is refused too, so the name cannot be cut short.
  EXPECT_FALSE(is_entry_name(std::string_view("a\0b", 3)));
  // Names beginning with dots are allowed, as long as they are not exactly "." or "..".
  for (const char* name : {"instance.lock", "..hidden", "a.b-wal", "quillon-0123.socket"}) EXPECT_TRUE(is_entry_name(name)) << name;
  EXPECT_EQ(read(elsewhere_ + "/target"), "the user's own");
}

TEST(OpenProblem, SaysPlainlyThatALinkIsNotFollowed) {
  // ELOOP gets the plain not-followed text, and any other error the system's own message, each
  // after the path.
  EXPECT_EQ(open_problem("/d/instance.lock", ELOOP), "/d/instance.lock: " + std::string(texts::kLinkNotFollowed));
  EXPECT_EQ(open_problem("/d/instance.lock", EACCES), "/d/instance.lock: " + std::string(std::strerror(EACCES)));
}

}  // namespace
}  // namespace quillon::shell
