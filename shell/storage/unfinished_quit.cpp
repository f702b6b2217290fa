/*
 * Writes and reads an empty marker file in the data folder through a held folder handle. The
 * marker is created exclusively, synced together with its folder, and removed when the next start
 * takes it.
 */
#include "storage/unfinished_quit.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

namespace quillon::shell {

namespace {
constexpr const char* kUnfinishedQuitNote = "unfinished-quit";
}  // namespace

void note_unfinished_quit(const std::string& folder) {
  if (folder.empty()) return;
  const HeldFolder data = HeldFolder::open(folder);
  // O_EXCL leaves an existing note, or a link in its place, untouched, and a link is only
  // reported.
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

bool take_unfinished_quit_note(const HeldFolder& data) {
  switch (data.entry(kUnfinishedQuitNote)) {
    case HeldFolder::Entry::none:
      return false;
    case HeldFolder::Entry::link:
      say_link_not_followed(data.path_of(kUnfinishedQuitNote));
      return false;
    default:
      data.remove(kUnfinishedQuitNote);
      return true;
  }
}

}  // namespace quillon::shell
