#include "storage/start_checks.hpp"

#include <fcntl.h>
#include <glib.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

#include "common/gobject_ptr.hpp"
#include "common/shell_texts.hpp"
#include "config/app_constants.hpp"
#include "storage/damaged_storage.hpp"
#include "storage/held_folder.hpp"

namespace quillon::shell {

namespace {
constexpr const char* kUnfinishedQuitNote = "unfinished-quit";
constexpr const char* kEngineLocalStorage = "localstorage";

std::string in_folder(const std::string& folder, const std::string& name) {
  GCharPtr path(g_build_filename(folder.c_str(), name.c_str(), nullptr));
  return path.get();
}

// The engine keeps each origin's local storage in one SQLite file named after the origin.
std::string local_storage_name() {
  return std::string(config::kAppOriginScheme) + "_" + std::string(config::kAppOriginHost) + "_0.localstorage";
}

}  // namespace

std::string engine_local_storage_folder(const std::string& folder) { return in_folder(folder, kEngineLocalStorage); }

std::string local_storage_file(const std::string& folder) {
  return in_folder(engine_local_storage_folder(folder), local_storage_name());
}

void note_unfinished_quit(const std::string& folder) {
  if (folder.empty()) return;
  const HeldFolder data = HeldFolder::open(folder);
  const int fd = data.open_file(kUnfinishedQuitNote, O_WRONLY | O_CREAT | O_EXCL, 0600);
  if (fd >= 0) {
    // On disk before the program ends, whatever the engine does next.
    fsync(fd);
    close(fd);
    data.sync();
  } else if (errno == EEXIST && data.entry(kUnfinishedQuitNote) == HeldFolder::Entry::link) {
    say_link_not_followed(data.path_of(kUnfinishedQuitNote));
  }
}

std::vector<std::string> check_data_folder(const std::string& folder) {
  std::vector<std::string> notices;
  if (folder.empty()) return notices;
  const HeldFolder data = HeldFolder::open(folder);
  switch (data.entry(kUnfinishedQuitNote)) {
    case HeldFolder::Entry::none:
      break;
    case HeldFolder::Entry::link:
      say_link_not_followed(data.path_of(kUnfinishedQuitNote));
      break;
    default:
      notices.emplace_back(texts::kChangesMayBeMissing);
      data.remove(kUnfinishedQuitNote);
  }
  const HeldFolder engine = data.folder(kEngineLocalStorage);
  if (engine.error() == ELOOP) say_link_not_followed(engine.path());
  if (engine.entry(local_storage_name()) == HeldFolder::Entry::link) say_link_not_followed(engine.path_of(local_storage_name()));
  std::string damage;
  if (std::optional<std::string> aside = set_aside_if_damaged(engine, local_storage_name(), &damage)) {
    const std::string line = std::string(texts::kStorageSetAside) + *aside + " (" + damage + ")" +
                             std::string(texts::kStorageSetAsideEnd);
    std::fprintf(stderr, "%s\n", line.c_str());
    notices.push_back(std::string(texts::kStorageKeptAsideNotice) + *aside + std::string(texts::kStorageKeptAsideNoticeEnd));
  }
  return notices;
}

}  // namespace quillon::shell
