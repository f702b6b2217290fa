/*
 * Checks the start-of-run checks on the data folder: sqlite_damage judges one storage database,
 * set_aside_if_damaged moves a damaged one and its log to a new name beside it, check_data_folder
 * joins that with the unfinished-quit note, and damaged_copy_name picks the new name. The fixture
 * builds a real SQLite database in WAL mode in a fresh temporary folder, damages its bytes, and
 * reads the files back to show what was moved. A symbolic link at any name the checks touch is
 * expected to be reported once on stderr and left alone, as is whatever it points at.
 */
#include <gtest/gtest.h>
#include <glib.h>
#include <glib/gstdio.h>
#include <sqlite3.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "common/shell_texts.hpp"
#include "storage/damaged_storage.hpp"
#include "storage/held_folder.hpp"
#include "storage/start_checks.hpp"
#include "storage/unfinished_quit.hpp"

namespace quillon::shell {
namespace {

// A database as the engine leaves its local storage: WAL mode, one table, some pages of values.
class StorageCheck : public ::testing::Test {
 protected:
  // The database's name inside the temporary folder; a moved copy is expected to keep it as the
  // start of its own name.
  static constexpr const char* kName = "app.localstorage";

  void SetUp() override {
    // A fresh folder for each test, so files one test leaves cannot change the next.
    gchar* dir = g_dir_make_tmp("quillon-storage-XXXXXX", nullptr);
    ASSERT_NE(dir, nullptr);
    folder_ = dir;
    g_free(dir);
    path_ = folder_ + "/" + kName;
  }
  void TearDown() override {
    // Removes each entry and then the folder; g_unlink does not remove folders and g_rmdir needs
    // an empty one, so a test that makes a subfolder must empty and remove it itself.
    GDir* dir = g_dir_open(folder_.c_str(), 0, nullptr);
    while (const char* name = dir ? g_dir_read_name(dir) : nullptr) g_unlink((folder_ + "/" + name).c_str());
    if (dir) g_dir_close(dir);
    g_rmdir(folder_.c_str());
  }

  void make_database_at(const std::string& path) {
    // make_database always writes at path_, so path_ is swapped for the call and restored
    // afterwards.
    const std::string own = path_;
    path_ = path;
    make_database();
    path_ = own;
  }

  // `keep_open` leaves the last writes in the log, as a program that was killed does.
  sqlite3* make_database(bool keep_open = false) {
    sqlite3* db = nullptr;
    EXPECT_EQ(sqlite3_open(path_.c_str(), &db), SQLITE_OK);
    // With automatic checkpoints off, every write stays in the -wal log while the connection is
    // open, which the killed-program test depends on.
    exec(db, "PRAGMA journal_mode=WAL; PRAGMA wal_autocheckpoint=0;"
             "CREATE TABLE ItemTable (key TEXT UNIQUE ON CONFLICT REPLACE PRIMARY KEY NOT NULL, value BLOB NOT NULL);");
    // 200 rows of 400 bytes make a file of many pages, larger than the 12288 bytes the damage
    // cases assert before cutting into it.
    for (int i = 0; i < 200; ++i)
      exec(db, "INSERT INTO ItemTable VALUES ('key" + std::to_string(i) + "', '" + std::string(400, 'v') + "');");
    if (keep_open) return db;
    sqlite3_close(db);
    return nullptr;
  }
  static void exec(sqlite3* db, const std::string& sql) {
    // ASSERT here only returns from this helper, so a failed statement is reported while the test
    // carries on.
    ASSERT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
  }

  std::optional<std::string> set_aside(std::string* found = nullptr) const {
    // Opens the folder afresh on each call, so every check sees its current entries; found, when
    // given, is expected to be filled when damage is found.
    return set_aside_if_damaged(HeldFolder::open(folder_), kName, found);
  }

  std::string read(const std::string& path) const {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
  }
  void write(const std::string& path, const std::string& bytes) const {
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
  }

  std::string folder_;
  std::string path_;
};

TEST_F(StorageCheck, ASoundFileIsLeftAsItIs) {
  make_database();
  const std::string before = read(path_);
  EXPECT_EQ(sqlite_damage(path_), std::nullopt);
  EXPECT_EQ(set_aside(), std::nullopt);
  EXPECT_EQ(read(path_), before);
}

TEST_F(StorageCheck, WritesStillInTheLogOfAKilledProgramAreSoundAndKept) {
  // The connection stays open, so the rows are still in the log and the copies taken next are the
  // main file and log as a kill leaves them.
  sqlite3* live = make_database(/*keep_open=*/true);
  // Copies taken while it runs are what a kill leaves: the main file and its log.
  const std::string main = read(path_);
  const std::string log = read(path_ + "-wal");
  // Closing can fold the log into the main file, which is why the copies were taken first and are
  // written back now.
  sqlite3_close(live);
  ASSERT_GT(log.size(), 0u);
  write(path_, main);
  write(path_ + "-wal", log);
  // The shared-memory file is removed, as after a kill, so the reopened database has only the main
  // file and the log.
  g_unlink((path_ + "-shm").c_str());
  EXPECT_EQ(set_aside(), std::nullopt);
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(path_.c_str(), &db), SQLITE_OK);
  sqlite3_stmt* count = nullptr;
  ASSERT_EQ(sqlite3_prepare_v2(db, "SELECT count(*) FROM ItemTable", -1, &count, nullptr), SQLITE_OK);
  ASSERT_EQ(sqlite3_step(count), SQLITE_ROW);
  // All 200 rows are expected back, so the check neither moved the file nor lost the rows held
  // only in the log.
  EXPECT_EQ(sqlite3_column_int(count, 0), 200);
  sqlite3_finalize(count);
  sqlite3_close(db);
}

TEST_F(StorageCheck, NothingThereIsNothingDamaged) {
  EXPECT_EQ(sqlite_damage(path_), std::nullopt);
  EXPECT_EQ(set_aside(), std::nullopt);
  // A missing database is not made by the check.
  EXPECT_FALSE(g_file_test(path_.c_str(), G_FILE_TEST_EXISTS));
}

TEST_F(StorageCheck, DamagedFilesAreFoundAndMovedAsideWithTheirLog) {
  struct Damage {
    const char* what;
    void (*apply)(std::string& bytes);
  };
  // The header page overwritten, the file cut to half, the file cut to 1000 bytes inside its first
  // page, and one 4096-byte block at offset 8192 overwritten.
  const Damage damages[] = {
      {"first 4 KiB overwritten", [](std::string& bytes) { bytes.replace(0, 4096, std::string(4096, '\x5a')); }},
      {"truncated to half", [](std::string& bytes) { bytes.resize(bytes.size() / 2); }},
      {"truncated inside its first page", [](std::string& bytes) { bytes.resize(1000); }},
      {"a page in the middle overwritten", [](std::string& bytes) { bytes.replace(8192, 4096, std::string(4096, '\x01')); }},
  };
  for (const Damage& damage : damages) {
    SCOPED_TRACE(damage.what);
    // Each round makes the database again, since the round before moved its file aside.
    make_database();
    std::string bytes = read(path_);
    ASSERT_GT(bytes.size(), 12288u);
    damage.apply(bytes);
    write(path_, bytes);
    // An empty log is put beside it, so each round also shows the log moving with the damaged
    // file.
    write(path_ + "-wal", "");
    std::string found;
    const std::optional<std::string> aside = set_aside(&found);
    ASSERT_TRUE(aside.has_value());
    EXPECT_FALSE(found.empty());
    // The copy stays in the same folder under the file's name with a ".damaged-" suffix.
    EXPECT_NE(aside->find("app.localstorage.damaged-"), std::string::npos) << *aside;
    // The damaged bytes are moved unchanged, not repaired or rewritten.
    EXPECT_EQ(read(*aside), bytes);
    EXPECT_TRUE(g_file_test((*aside + "-wal").c_str(), G_FILE_TEST_EXISTS));
    EXPECT_FALSE(g_file_test(path_.c_str(), G_FILE_TEST_EXISTS));
    EXPECT_FALSE(g_file_test((path_ + "-wal").c_str(), G_FILE_TEST_EXISTS));
    // Both are removed so the next round's copy gets a fresh name rather than a numbered one.
    g_unlink(aside->c_str());
    g_unlink((*aside + "-wal").c_str());
  }
}

// The data folder as the program checks it at start, in the engine's layout.
TEST_F(StorageCheck, AStartTellsOnceOfAnUnfinishedQuitAndOfDamagedStorage) {
  // The engine keeps its storage in a localstorage subfolder, and this file name is where
  // check_data_folder is expected to look in it.
  const std::string local = folder_ + "/localstorage";
  ASSERT_EQ(g_mkdir(local.c_str(), 0700), 0);
  const std::string file = local + "/quillon_localhost_0.localstorage";
  // 8192 filler bytes are no database, so this file counts as damaged.
  write(file, std::string(8192, '\x5a'));
  // Leaves the note that the next start reads as a quit that did not finish.
  note_unfinished_quit(folder_);

  const std::vector<std::string> told = check_data_folder(folder_);
  // Two notices in this order: possible missing changes first, then the kept-aside notice naming
  // the file's new place.
  ASSERT_EQ(told.size(), 2u);
  EXPECT_EQ(told[0], texts::kChangesMayBeMissing);
  const std::string kept_prefix = std::string(texts::kStorageKeptAsideNotice) + file + ".damaged-";
  // rfind from position 0 tests only the prefix, since the copy's name ends in a time stamp.
  EXPECT_EQ(told[1].rfind(kept_prefix, 0), 0u) << told[1];
  EXPECT_FALSE(g_file_test(file.c_str(), G_FILE_TEST_EXISTS));

  // Told once: the note is gone and the engine's fresh file is sound.
  make_database_at(file);
  EXPECT_TRUE(check_data_folder(folder_).empty());

  // TearDown does not descend into subfolders, so localstorage is emptied and removed here.
  GDir* dir = g_dir_open(local.c_str(), 0, nullptr);
  while (const char* name = dir ? g_dir_read_name(dir) : nullptr) g_unlink((local + "/" + name).c_str());
  if (dir) g_dir_close(dir);
  g_rmdir(local.c_str());
}

TEST_F(StorageCheck, ALinkAtTheDatabaseIsNeitherJudgedNorMoved) {
  const std::string target = folder_ + "/elsewhere";
  write(target, std::string(8192, '\x5a'));
  // The database name is a link to damaged bytes; neither the link nor its target may be judged or
  // moved.
  ASSERT_EQ(symlink(target.c_str(), path_.c_str()), 0);
  EXPECT_EQ(sqlite_damage(path_), std::nullopt);
  EXPECT_EQ(set_aside(), std::nullopt);
  // entry reports what sits at the name without following it.
  EXPECT_EQ(HeldFolder::open(folder_).entry(kName), HeldFolder::Entry::link);
  EXPECT_EQ(read(target), std::string(8192, '\x5a'));
}

// Links where the host would read, move or make its files: each is said once and left alone,
// and nothing at its target is read, moved or made.
TEST_F(StorageCheck, LinksInTheDataFolderAreLeftAloneAndSaid) {
  gchar* made = g_dir_make_tmp("quillon-elsewhere-XXXXXX", nullptr);
  ASSERT_NE(made, nullptr);
  const std::string elsewhere = made;
  g_free(made);
  const std::string damaged = elsewhere + "/damaged.localstorage";
  write(damaged, std::string(8192, '\x5a'));
  const std::string note = folder_ + "/unfinished-quit";
  const std::string local = folder_ + "/localstorage";

  struct Case {
    const char* what;
    std::string link;    // made in the data folder
    std::string target;  // what it points at
  };
  // Each case puts one link where the checks would read, move or make a file.
  const Case cases[] = {
      {"the engine's database", local + "/quillon_localhost_0.localstorage", damaged},
      {"the engine's folder", local, elsewhere},
      {"the unfinished-quit note, dangling", note, elsewhere + "/unfinished-quit"},
      {"the unfinished-quit note, to a file", note, damaged},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Only a link inside localstorage needs that folder made first; in the other cases the link
    // itself stands at the folder's or the note's name.
    const bool in_local = c.link.rfind(local + "/", 0) == 0;
    if (in_local) {
      ASSERT_EQ(g_mkdir(local.c_str(), 0700), 0);
    }
    ASSERT_EQ(symlink(c.target.c_str(), c.link.c_str()), 0);
    // When localstorage is itself a link, its target folder is given a database link to the
    // damaged bytes, so following the folder link would reach damage; the checks must not follow
    // it.
    if (c.link == local) {
      ASSERT_EQ(symlink(damaged.c_str(), (elsewhere + "/quillon_localhost_0.localstorage").c_str()), 0);
    }
    // The single stderr line expected: the link's path, then the not-followed text.
    const std::string line = c.link + ": " + std::string(texts::kLinkNotFollowed) + "\n";
    testing::internal::CaptureStderr();
    const std::vector<std::string> told = check_data_folder(folder_);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), line);
    EXPECT_TRUE(told.empty());
    // Writing the note is refused the same way at a link, with the same single line.
    if (c.link == note) {
      testing::internal::CaptureStderr();
      note_unfinished_quit(folder_);
      EXPECT_EQ(testing::internal::GetCapturedStderr(), line);
    }
    EXPECT_EQ(read(damaged), std::string(8192, '\x5a'));
    EXPECT_FALSE(g_file_test((elsewhere + "/unfinished-quit").c_str(), G_FILE_TEST_EXISTS));
    GDir* dir = g_dir_open(elsewhere.c_str(), 0, nullptr);
    int entries = 0;
    while (dir && g_dir_read_name(dir)) ++entries;
    if (dir) g_dir_close(dir);
    // elsewhere holds damaged.localstorage, plus the database link made in the folder-link case,
    // so 1 or 2 entries; any more means something was moved or made there.
    EXPECT_EQ(entries, c.link == local ? 2 : 1) << "something was moved or made beside the target";
    g_unlink(c.link.c_str());
    g_unlink((elsewhere + "/quillon_localhost_0.localstorage").c_str());
    if (in_local) g_rmdir(local.c_str());
  }
  g_unlink(damaged.c_str());
  g_rmdir(elsewhere.c_str());
}

// A copy takes ".damaged-" and the stamp, then "-2" when that name is taken. A name whose "-wal"
// is already taken is skipped too, so the new copy's log never lands on another copy's log. The
// exists callback decides, so no files are needed.
TEST(DamagedCopyName, TakesTheNextFreeNameAndNeverAnotherCopysLog) {
  const std::string path = "/data/localstorage/app.localstorage";
  auto none = [](const std::string&) { return false; };
  EXPECT_EQ(damaged_copy_name(path, "20261216-054500", none), path + ".damaged-20261216-054500");
  auto first_taken = [&](const std::string& name) { return name == path + ".damaged-20261216-054500"; };
  EXPECT_EQ(damaged_copy_name(path, "20261216-054500", first_taken), path + ".damaged-20261216-054500-2");
  auto log_taken = [&](const std::string& name) { return name == path + ".damaged-20261216-054500-wal"; };
  EXPECT_EQ(damaged_copy_name(path, "20261216-054500", log_taken), path + ".damaged-20261216-054500-2");
}

}  // namespace
}  // namespace quillon::shell
