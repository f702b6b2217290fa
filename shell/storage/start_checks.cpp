/*
 * Runs the start checks through HeldFolder, so nothing in the data folder is reached through a
 * link. It takes the unfinished-quit note, opens the engine's local-storage subfolder, and reports
 * a link found where that folder or the database belongs. It then sets aside a damaged database
 * and returns the notices for the user.
 */
#include "storage/start_checks.hpp"

#include <cerrno>
#include <cstdio>

#include "common/shell_texts.hpp"
#include "storage/damaged_storage.hpp"
#include "storage/engine_storage.hpp"
#include "storage/held_folder.hpp"
#include "storage/unfinished_quit.hpp"

namespace quillon::shell {

std::vector<std::string> check_data_folder(const std::string& folder) {
  std::vector<std::string> notices;
  if (folder.empty()) return notices;
  // If the open fails, `data` carries the error, and each later step fails quietly through it.
  const HeldFolder data = HeldFolder::open(folder);
  if (take_unfinished_quit_note(data)) notices.emplace_back(texts::kChangesMayBeMissing);
  const HeldFolder engine = data.folder(kEngineLocalStorage);
  // Only ELOOP, a link where the folder belongs, is reported; a missing folder, as on a first run,
  // passes silently.
  if (engine.error() == ELOOP) say_link_not_followed(engine.path());
  // A link at the database's name is reported here; set_aside_if_damaged then skips it because it
  // is not a regular file.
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
