/*
 * Checks compare_stored_items against a real SQLite file shaped like the engine's ItemTable, which
 * each test fills through store. The fixture creates a fresh temporary folder and database per
 * test and removes both afterwards. Expected values are given as ItemDigest pairs built by
 * digest_of, which hashes the same bytes that store writes. Results cover keys that agree, keys
 * that differ or are absent, a file that does not exist and a file that is not a database.
 */
#include <gtest/gtest.h>
#include <glib.h>
#include <glib/gstdio.h>
#include <sqlite3.h>

#include <string>
#include <string_view>

#include "storage/stored_items.hpp"

namespace quillon::shell {
namespace {

// The engine's file: each value as its UTF-16 units, little-endian.
class StoredItems : public testing::Test {
 protected:
  void SetUp() override {
    char* made = g_dir_make_tmp("quillon-stored-XXXXXX", nullptr);
    ASSERT_NE(made, nullptr);
    folder_ = made;
    g_free(made);
    database_ = folder_ + "/engine.localstorage";
    ASSERT_EQ(sqlite3_open(database_.c_str(), &db_), SQLITE_OK);
    // Because key is UNIQUE ON CONFLICT REPLACE, storing the same key twice keeps only the later
    // value.
    exec("CREATE TABLE ItemTable (key TEXT UNIQUE ON CONFLICT REPLACE, value BLOB NOT NULL ON CONFLICT FAIL)");
  }
  void TearDown() override {
    sqlite3_close(db_);
    // The folder can only be removed once it is empty, so any extra file a test makes must be
    // unlinked by that test.
    g_unlink(database_.c_str());
    g_rmdir(folder_.c_str());
  }
  void exec(const char* sql) { ASSERT_EQ(sqlite3_exec(db_, sql, nullptr, nullptr, nullptr), SQLITE_OK); }
  void store(const char* key, std::u16string_view value) {
    sqlite3_stmt* statement = nullptr;
    ASSERT_EQ(sqlite3_prepare_v2(db_, "INSERT INTO ItemTable VALUES (?, ?)", -1, &statement, nullptr), SQLITE_OK);
    sqlite3_bind_text(statement, 1, key, -1, SQLITE_TRANSIENT);
    // The blob length is in bytes, two per UTF-16 unit: u"[]" has 2 units and is stored as 4
    // bytes.
    sqlite3_bind_blob(statement, 2, value.data(), static_cast<int>(value.size() * 2), SQLITE_TRANSIENT);
    EXPECT_EQ(sqlite3_step(statement), SQLITE_DONE);
    sqlite3_finalize(statement);
  }
  std::string folder_, database_;
  sqlite3* db_ = nullptr;
};


std::string sha256_hex(const void* bytes, std::size_t size) {
  GChecksum* sum = g_checksum_new(G_CHECKSUM_SHA256);
  g_checksum_update(sum, static_cast<const guchar*>(bytes), static_cast<gssize>(size));
  std::string hex = g_checksum_get_string(sum);
  g_checksum_free(sum);
  return hex;
}

ItemDigest digest_of(std::u16string_view value) { return {value.size(), sha256_hex(value.data(), value.size() * 2)}; }

TEST_F(StoredItems, MatchWhenEachKeyHoldsWhatThePageHolds) {
  store("quillon-bookmarks", u"[]");
  store("quillon-folders", u"\u00e9\u20acx");
  // A key given as nullopt matches only when the file has no row for it.
  EXPECT_EQ(compare_stored_items(database_, {{"quillon-bookmarks", digest_of(u"[]")},
                                             {"quillon-folders", digest_of(u"\u00e9\u20acx")},
                                             {"absent", std::nullopt}}),
            StoredState::matches);
}

TEST_F(StoredItems, DifferWhileTheFileHoldsAnOlderValueOrNone) {
  store("quillon-bookmarks", u"[1]");
  EXPECT_EQ(compare_stored_items(database_, {{"quillon-bookmarks", digest_of(u"[2]")}}), StoredState::differs);
  EXPECT_EQ(compare_stored_items(database_, {{"quillon-folders", digest_of(u"[]")}}), StoredState::differs);
  // The key has a row, so expecting no value differs.
  EXPECT_EQ(compare_stored_items(database_, {{"quillon-bookmarks", std::nullopt}}), StoredState::differs);
  // Same length, other units.
  EXPECT_EQ(compare_stored_items(database_, {{"quillon-bookmarks", digest_of(u"[9]")}}), StoredState::differs);
}

TEST_F(StoredItems, AFileNotYetMadeHoldsNothing) {
  const std::string never = folder_ + "/never.localstorage";
  // A missing file counts as empty: expecting nothing matches and expecting any value differs.
  EXPECT_EQ(compare_stored_items(never, {{"quillon-bookmarks", std::nullopt}}), StoredState::matches);
  EXPECT_EQ(compare_stored_items(never, {{"quillon-bookmarks", digest_of(u"[]")}}), StoredState::differs);
}

TEST_F(StoredItems, AFileThatIsNoDatabaseIsUnreadable) {
  const std::string other = folder_ + "/other.localstorage";
  ASSERT_TRUE(g_file_set_contents(other.c_str(), "not a database at all, just text", -1, nullptr));
  // A text file that SQLite cannot read reports unreadable, not differs.
  EXPECT_EQ(compare_stored_items(other, {{"quillon-bookmarks", digest_of(u"[]")}}), StoredState::unreadable);
  g_unlink(other.c_str());
}

}  // namespace
}  // namespace quillon::shell
