/*
 * Prepares the data folder before the engine uses it. note_unfinished_quit leaves an empty note
 * file, and a later check_data_folder reports and removes that note. check_data_folder also sets
 * aside a damaged local-storage database and returns the resulting notices for the user.
 */
#include "start_checks.hpp"

#include <glib.h>
#include <glib/gstdio.h>

#include <cstdio>

#include "config/app_constants.hpp"
#include "gobject_ptr.hpp"
#include "damaged_storage.hpp"
#include "shell_texts.hpp"

namespace quillon::shell {

namespace {
constexpr const char* kUnfinishedQuitNote = "unfinished-quit";

// GCharPtr frees the GLib string once it has been copied into the returned std::string.
std::string in_folder(const std::string& folder, const std::string& name) {
  GCharPtr path(g_build_filename(folder.c_str(), name.c_str(), nullptr));
  return path.get();
}

}  // namespace

std::string engine_local_storage_folder(const std::string& folder) {
  GCharPtr path(g_build_filename(folder.c_str(), "localstorage", nullptr));
  return path.get();
}

// The engine keeps each origin's local storage in one SQLite file named after the origin.
std::string local_storage_file(const std::string& folder) {
  // The name is the app origin's scheme and host joined by "_", followed by "_0.localstorage".
  const std::string name = std::string(config::kAppOriginScheme) + "_" + std::string(config::kAppOriginHost) +
                           "_0.localstorage";
  return in_folder(engine_local_storage_folder(folder), name);
}

void note_unfinished_quit(const std::string& folder) {
  // An empty folder means there is no data folder, so no note is written.
  if (folder.empty()) return;
  const std::string note = in_folder(folder, kUnfinishedQuitNote);
  // On disk before the program ends, whatever the engine does next.
  g_file_set_contents_full(note.c_str(), "", 0,
                           static_cast<GFileSetContentsFlags>(G_FILE_SET_CONTENTS_CONSISTENT | G_FILE_SET_CONTENTS_DURABLE),
                           0600, nullptr);
}

std::vector<std::string> check_data_folder(const std::string& folder) {
  std::vector<std::string> notices;
  if (folder.empty()) return notices;
  const std::string note = in_folder(folder, kUnfinishedQuitNote);
  // The note's existence is the whole signal; removing it means one unfinished quit is reported
  // only once.
  if (g_file_test(note.c_str(), G_FILE_TEST_EXISTS)) {
    notices.emplace_back(texts::kChangesMayBeMissing);
    g_unlink(note.c_str());
  }
  std::string damage;
  // `damage` receives SQLite's verdict. The stderr line gives the new path and the verdict, while
  // the user notice gives only the path.
  if (std::optional<std::string> aside = set_aside_if_damaged(local_storage_file(folder), &damage)) {
    const std::string line = std::string(texts::kStorageSetAside) + *aside + " (" + damage + ")" +
                             std::string(texts::kStorageSetAsideEnd);
    std::fprintf(stderr, "%s\n", line.c_str());
    notices.push_back(std::string(texts::kStorageKeptAsideNotice) + *aside + std::string(texts::kStorageKeptAsideNoticeEnd));
  }
  return notices;
}

}  // namespace quillon::shell
