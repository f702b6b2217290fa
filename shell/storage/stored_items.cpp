/*
 * Compares the engine's local-storage SQLite file, opened read-only, with the page's expected
 * items. A missing file counts as holding no keys. Otherwise one prepared lookup is reset and
 * rebound for each key, and each row's blob is checked first by byte length, then by SHA-256. The
 * first mismatch ends the comparison as differs, and a failure to open or prepare gives
 * unreadable.
 */
#include "storage/stored_items.hpp"

#include <glib.h>
#include <sqlite3.h>

#include <memory>

#include "storage/sqlite_handles.hpp"

namespace quillon::shell {

namespace {
std::string sha256_of(const void* bytes, std::size_t size) {
  GChecksum* sum = g_checksum_new(G_CHECKSUM_SHA256);
  g_checksum_update(sum, static_cast<const guchar*>(bytes), static_cast<gssize>(size));
  std::string hex = g_checksum_get_string(sum);
  g_checksum_free(sum);
  return hex;
}

// The engine keeps each value as its UTF-16 units, little-endian.
bool item_matches(sqlite3_stmt* statement, const std::optional<ItemDigest>& expected) {
  const int step = sqlite3_step(statement);
  // No row is a match only when the page expects the key to be absent.
  if (step == SQLITE_DONE) return !expected;
  if (step != SQLITE_ROW || !expected) return false;
  const void* bytes = sqlite3_column_blob(statement, 0);
  const auto size = static_cast<std::size_t>(sqlite3_column_bytes(statement, 0));
  // Each UTF-16 unit is two bytes, so a length of 3 expects a 6-byte blob, and a size mismatch
  // skips the hashing.
  if (size != expected->length * 2) return false;
  return sha256_of(bytes, size) == expected->sha256;
}
}  // namespace

StoredState compare_stored_items(const std::string& database, const ExpectedItems& expected) {
  // The engine makes its file with the first value it keeps.
  if (!g_file_test(database.c_str(), G_FILE_TEST_EXISTS)) {
    for (const auto& [key, digest] : expected)
      if (digest) return StoredState::differs;
    return StoredState::matches;
  }
  sqlite3* raw = nullptr;
  const int opened = sqlite3_open_v2(database.c_str(), &raw, SQLITE_OPEN_READONLY, nullptr);
  DatabasePtr db(raw);
  if (opened != SQLITE_OK) return StoredState::unreadable;
  sqlite3_stmt* prepared = nullptr;
  if (sqlite3_prepare_v2(db.get(), "SELECT value FROM ItemTable WHERE key = ?", -1, &prepared, nullptr) != SQLITE_OK)
    return StoredState::unreadable;
  StatementPtr statement(prepared);
  for (const auto& [key, digest] : expected) {
    sqlite3_reset(statement.get());
    sqlite3_bind_text(statement.get(), 1, key.c_str(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
    if (!item_matches(statement.get(), digest)) return StoredState::differs;
  }
  return StoredState::matches;
}

}  // namespace quillon::shell
