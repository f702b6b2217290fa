/*
 * Implements HeldFolder: one directory descriptor is opened by path, and each later operation is
 * addressed relative to it with the *at calls and no-follow flags, after the name passes
 * is_entry_name. A failed open becomes a HeldFolder with descriptor -1 and its errno. Every method
 * called on it then fails with that errno, so a chain such as open(...).folder(...) needs a single
 * check at the end. The descriptor is moved, never copied, and is closed by its last owner.
 */
#include "storage/held_folder.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <utility>

#include "common/shell_texts.hpp"

namespace quillon::shell {

namespace {
// O_DIRECTORY makes a non-folder fail with ENOTDIR, and O_CLOEXEC keeps the descriptor out of
// child processes.
constexpr int kFolderFlags = O_RDONLY | O_DIRECTORY | O_CLOEXEC;

// The calls need a terminated name; a name with a NUL inside is no entry.
bool entry_name(std::string_view name, std::string& out) {
  // Rejects "", ".", "..", any "/" and any embedded NUL, and sets EINVAL so callers report it like
  // a system call failure.
  if (!is_entry_name(name)) {
    errno = EINVAL;
    return false;
  }
  out.assign(name);
  return true;
}
}  // namespace

bool is_entry_name(std::string_view name) {
  return !name.empty() && name != "." && name != ".." && name.find('/') == std::string_view::npos &&
         name.find('\0') == std::string_view::npos;
}

std::string open_problem(const std::string& path, int error_number) {
  // ELOOP gets the host's own wording about links rather than strerror's text.
  return path + ": " + (error_number == ELOOP ? std::string(texts::kLinkNotFollowed) : std::strerror(error_number));
}

void say_link_not_followed(const std::string& path) {
  std::fprintf(stderr, "%s\n", open_problem(path, ELOOP).c_str());
}

HeldFolder HeldFolder::open(const std::string& path) {
  const int fd = ::open(path.c_str(), kFolderFlags);
  // The path is kept even on failure, so messages can name it.
  return {fd, fd < 0 ? errno : 0, path};
}

HeldFolder HeldFolder::folder(std::string_view name) const {
  std::string entry;
  const std::string path = path_of(name);
  // A failed parent passes its own errno on to the child.
  if (!ok()) return {-1, error_, path};
  if (!entry_name(name, entry)) return {-1, errno, path};
  const int fd = openat(fd_, entry.c_str(), kFolderFlags | O_NOFOLLOW);
  // A link to a folder fails as "not a folder"; say what it is.
  const int error = fd >= 0 ? 0 : (errno == ENOTDIR && this->entry(name) == Entry::link ? ELOOP : errno);
  return {fd, error, path};
}

// Only joins text; `name` is not checked here.
std::string HeldFolder::path_of(std::string_view name) const { return path_ + "/" + std::string(name); }

HeldFolder::Entry HeldFolder::entry(std::string_view name) const {
  std::string entry;
  struct stat status {};
  if (!ok() || !entry_name(name, entry)) return Entry::other;
  // ENOENT means nothing is there; any other failure, such as EACCES, is reported as other.
  if (fstatat(fd_, entry.c_str(), &status, AT_SYMLINK_NOFOLLOW) != 0) return errno == ENOENT ? Entry::none : Entry::other;
  if (S_ISLNK(status.st_mode)) return Entry::link;
  if (S_ISREG(status.st_mode)) return Entry::file;
  if (S_ISSOCK(status.st_mode)) return Entry::socket;
  if (S_ISDIR(status.st_mode)) return Entry::folder;
  return Entry::other;
}

int HeldFolder::open_file(std::string_view name, int flags, mode_t mode) const {
  std::string entry;
  // The comma expression sets errno to the stored error and yields -1.
  if (!ok()) return errno = error_, -1;
  if (!entry_name(name, entry)) return -1;
  // O_NOFOLLOW and O_CLOEXEC are always added to the caller's flags.
  return openat(fd_, entry.c_str(), flags | O_NOFOLLOW | O_CLOEXEC, mode);
}

int HeldFolder::move(std::string_view from, std::string_view to) const {
  std::string source;
  std::string target;
  if (!ok()) return errno = error_, -1;
  if (!entry_name(from, source) || !entry_name(to, target)) return -1;
  // Both names are in this folder; RENAME_NOREPLACE fails with EEXIST rather than overwrite `to`.
  return renameat2(fd_, source.c_str(), fd_, target.c_str(), RENAME_NOREPLACE);
}

int HeldFolder::remove(std::string_view name) const {
  std::string entry;
  if (!ok()) return errno = error_, -1;
  if (!entry_name(name, entry)) return -1;
  // Flags 0 means only non-folder entries are removed.
  return unlinkat(fd_, entry.c_str(), 0);
}

int HeldFolder::set_mode(std::string_view name, mode_t mode) const {
  std::string entry;
  if (!ok()) return errno = error_, -1;
  if (!entry_name(name, entry)) return -1;
  return fchmodat(fd_, entry.c_str(), mode, AT_SYMLINK_NOFOLLOW);
}

int HeldFolder::sync() const {
  if (!ok()) return errno = error_, -1;
  // An fsync on the directory descriptor makes the entries created, renamed or removed in it
  // durable.
  return fsync(fd_);
}

HeldFolder::HeldFolder(HeldFolder&& other) noexcept
    : fd_(std::exchange(other.fd_, -1)), error_(other.error_), path_(std::move(other.path_)) {}

HeldFolder& HeldFolder::operator=(HeldFolder&& other) noexcept {
  if (this != &other) {
    // The descriptor already held is closed before the other one's is taken over.
    if (fd_ >= 0) close(fd_);
    fd_ = std::exchange(other.fd_, -1);
    error_ = other.error_;
    path_ = std::move(other.path_);
  }
  return *this;
}

HeldFolder::~HeldFolder() {
  if (fd_ >= 0) close(fd_);
}

}  // namespace quillon::shell
