/*
 * Maps errno values to the write problems a user is told about, and finds whether a folder can
 * take more bytes. The cheap check reads the file system's flags and free blocks and the folder's
 * write access. The full check follows it with a real probe file of the asked size, written in 64
 * KiB blocks, closed and unlinked, so the error the engine would meet comes back as an errno.
 */
#include "storage/write_room.hpp"

#include <fcntl.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <cerrno>
#include <vector>

#include "common/shell_texts.hpp"

namespace quillon::shell {

WriteProblem write_problem_of(int error_number) {
  switch (error_number) {
    case 0:
      return WriteProblem::none;
    case ENOSPC:
    case EDQUOT:
    case EFBIG:
      return WriteProblem::full;
    case EROFS:
      return WriteProblem::read_only;
    case EACCES:
    case EPERM:
      return WriteProblem::denied;
    case ENOENT:
    case ENOTDIR:
      return WriteProblem::missing;
    default:
      return WriteProblem::other;
  }
}

std::string_view write_problem_text(WriteProblem problem) {
  switch (problem) {
    case WriteProblem::none:
      return "";
    case WriteProblem::full:
      return texts::kWriteFull;
    case WriteProblem::read_only:
      return texts::kWriteReadOnly;
    case WriteProblem::denied:
      return texts::kWriteDenied;
    case WriteProblem::missing:
      return texts::kWriteMissing;
    case WriteProblem::other:
      break;
  }
  return texts::kWriteFailed;
}

namespace {
// The room a process of this user may fill: root may also use the blocks kept for it.
std::uint64_t free_bytes(const struct statvfs& fs) {
  // f_bavail leaves out the blocks reserved for root, and f_frsize is the unit both counts use, so
  // 1000 blocks of 4096 bytes give 4096000 bytes.
  const std::uint64_t blocks = geteuid() == 0 ? fs.f_bfree : fs.f_bavail;
  return blocks * fs.f_frsize;
}

int probe_write(const std::string& folder, std::uint64_t bytes) {
  std::string path = folder + "/.quillon-probe-XXXXXX";
  std::vector<char> name(path.begin(), path.end());
  name.push_back('\0');
  const int fd = mkostemp(name.data(), O_CLOEXEC);
  if (fd < 0) return errno;
  int error = 0;
  const std::vector<char> block(64 * 1024, 0);
  for (std::uint64_t left = bytes; left > 0 && error == 0;) {
    // On EINTR the same block is tried again. A zero-byte write would loop forever, so it ends the
    // probe as EIO.
    const ssize_t wrote = write(fd, block.data(), left < block.size() ? left : block.size());
    if (wrote < 0 && errno != EINTR) error = errno;
    if (wrote == 0) error = EIO;
    if (wrote > 0) left -= static_cast<std::uint64_t>(wrote);
  }
  // Close can report a delayed write failure, which is kept only when no earlier error was met.
  if (close(fd) != 0 && error == 0) error = errno;
  unlink(name.data());
  return error;
}
}  // namespace

std::optional<std::uint64_t> folder_free_bytes(const std::string& folder) {
  struct statvfs fs {};
  if (statvfs(folder.c_str(), &fs) != 0) return std::nullopt;
  return free_bytes(fs);
}

int folder_room_error(const std::string& folder, std::uint64_t bytes) {
  struct statvfs fs {};
  if (statvfs(folder.c_str(), &fs) != 0) return errno;
  if (fs.f_flag & ST_RDONLY) return EROFS;
  if (access(folder.c_str(), W_OK) != 0) return errno;
  if (free_bytes(fs) < bytes) return ENOSPC;
  return 0;
}

int folder_write_error(const std::string& folder, std::uint64_t bytes) {
  if (const int error = folder_room_error(folder, bytes); error != 0) return error;
  return probe_write(folder, bytes);
}

}  // namespace quillon::shell
