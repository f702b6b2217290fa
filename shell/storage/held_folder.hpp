#pragma once
#include <sys/types.h>

#include <string>
#include <string_view>

namespace quillon::shell {

// A folder the host keeps files of its own in (the data folder, the runtime folder), held open
// so that every file in it is reached by name from the folder itself and never through a
// symbolic link: a link there could point at any file of the user's. The folder may itself be
// reached through links, as the user placed it.
class HeldFolder {
 public:
  enum class Entry { none, file, socket, folder, link, other };

  // Failures are kept, as an errno, in error().
  static HeldFolder open(const std::string& path);
  // A folder in this one, itself no link.
  HeldFolder folder(std::string_view name) const;

  bool ok() const { return fd_ >= 0; }
  int error() const { return error_; }
  const std::string& path() const { return path_; }
  std::string path_of(std::string_view name) const;

  // What is at `name`, without following a link there.
  Entry entry(std::string_view name) const;
  // These answer as the calls they stand for: a descriptor or 0, -1 with errno set. `name` is one
  // entry of the folder (EINVAL otherwise); a link at it fails with ELOOP, or EEXIST with O_EXCL.
  int open_file(std::string_view name, int flags, mode_t mode = 0600) const;
  // Never replaces what is at `to` (EEXIST).
  int move(std::string_view from, std::string_view to) const;
  int remove(std::string_view name) const;
  int set_mode(std::string_view name, mode_t mode) const;
  // Makes what was made, moved or removed in the folder lasting.
  int sync() const;

  HeldFolder(HeldFolder&& other) noexcept;
  HeldFolder& operator=(HeldFolder&& other) noexcept;
  HeldFolder(const HeldFolder&) = delete;
  HeldFolder& operator=(const HeldFolder&) = delete;
  ~HeldFolder();

 private:
  HeldFolder(int fd, int error, std::string path) : fd_(fd), error_(error), path_(std::move(path)) {}
  int fd_;
  int error_;
  std::string path_;
};

// Whether `name` names one entry of a folder and nothing beyond it.
bool is_entry_name(std::string_view name);

// Why `path` could not be used, for standard error: a link says so plainly, other errors as the
// system words them.
std::string open_problem(const std::string& path, int error_number);
// The line on standard error for a link found where a file of the host's own belongs.
void say_link_not_followed(const std::string& path);

}  // namespace quillon::shell
