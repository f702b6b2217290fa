#include "storage/damaged_storage.hpp"

#include <glib.h>
#include <sqlite3.h>
#include <sys/stat.h>

#include <memory>

#include "storage/sqlite_handles.hpp"

namespace quillon::shell {

namespace {
// The codes that mean the file itself is bad, as opposed to not being reachable right now.
bool is_damage(int code) {
  // Extended result codes keep the primary code in the low byte; for example, SQLITE_CORRUPT_VTAB
  // (267) masks to SQLITE_CORRUPT (11).
  const int primary = code & 0xff;
  return primary == SQLITE_CORRUPT || primary == SQLITE_NOTADB;
}
}  // namespace

std::optional<std::string> sqlite_damage(const std::string& path) {
  struct stat status {};
  // lstat does not follow links, so a link, a folder or a missing path is never reported as
  // damaged.
  if (lstat(path.c_str(), &status) != 0 || !S_ISREG(status.st_mode)) return std::nullopt;
  sqlite3* raw = nullptr;
  int code = sqlite3_open_v2(path.c_str(), &raw, SQLITE_OPEN_READONLY | SQLITE_OPEN_NOFOLLOW, nullptr);
  // The handle is owned even when the open fails, because sqlite3_open_v2 can still hand back a
  // handle that must be closed.
  DatabasePtr db(raw);
  if (code != SQLITE_OK) {
    if (is_damage(code)) return std::string(sqlite3_errstr(code));
    return std::nullopt;
  }
  sqlite3_extended_result_codes(db.get(), 1);
  sqlite3_stmt* raw_statement = nullptr;
  code = sqlite3_prepare_v2(db.get(), "PRAGMA integrity_check", -1, &raw_statement, nullptr);
  StatementPtr statement(raw_statement);
  if (code != SQLITE_OK) {
    if (is_damage(code)) return std::string(sqlite3_errmsg(db.get()));
    return std::nullopt;
  }
  code = sqlite3_step(statement.get());
  // A sound database answers one row "ok"; otherwise the rows describe problems, and only the
  // first is returned.
  if (code == SQLITE_ROW) {
    const auto* first = reinterpret_cast<const char*>(sqlite3_column_text(statement.get(), 0));
    const std::string verdict = first ? first : "";
    if (verdict == "ok") return std::nullopt;
    return verdict;
  }
  // A step failure such as SQLITE_BUSY means the file can't be read now, which is not damage.
  if (is_damage(code)) return std::string(sqlite3_errmsg(db.get()));
  return std::nullopt;
}

std::string damaged_copy_name(const std::string& path, const std::string& stamp,
                              const std::function<bool(const std::string&)>& taken) {
  const std::string base = path + ".damaged-" + stamp;
  std::string name = base;
  // With stamp S, it tries "p.damaged-S", then "p.damaged-S-2", "-3" and so on, until both the
  // name and its "-wal" are free, so the log can follow the file.
  for (int n = 2; taken(name) || taken(name + "-wal"); ++n) name = base + "-" + std::to_string(n);
  return name;
}

std::optional<std::string> set_aside_if_damaged(const HeldFolder& folder, std::string_view name, std::string* damage) {
  const std::string file(name);
  // Only a regular file directly in the folder is checked; a link or a missing entry is left
  // alone.
  if (folder.entry(file) != HeldFolder::Entry::file) return std::nullopt;
  std::optional<std::string> found = sqlite_damage(folder.path_of(file));
  if (!found) return std::nullopt;
  if (damage) *damage = *found;
  GDateTime* now = g_date_time_new_now_utc();
  // A UTC stamp to the second, so copies set aside in different seconds get different names.
  gchar* stamp = g_date_time_format(now, "%Y%m%d-%H%M%S");
  const auto taken = [&folder](const std::string& entry) { return folder.entry(entry) != HeldFolder::Entry::none; };
  const std::string aside = damaged_copy_name(file, stamp, taken);
  g_free(stamp);
  g_date_time_unref(now);
  // move never replaces an entry, so a name taken between the check and here makes it fail, and
  // the file stays in place.
  if (folder.move(file, aside) != 0) return std::nullopt;
  // The log belongs with the file it was written for; the shared-memory index is rebuilt from it.
  if (folder.entry(file + "-wal") != HeldFolder::Entry::none) folder.move(file + "-wal", aside + "-wal");
  folder.remove(file + "-shm");
  return folder.path_of(aside);
}

}  // namespace quillon::shell
