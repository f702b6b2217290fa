#pragma once
#include <cstddef>
#include <string>

namespace quillon::shell {

// Where the program that holds a data folder listens for later starts. A socket's path has
// room for 107 bytes: a folder too deep for the socket beside its lock gets one in the user's
// runtime folder, named after a digest of the folder's path, and failing that an abstract one
// whose peers are checked to be the same user.
struct InstanceAddress {
  std::string name;
  bool abstract = false;
  // A socket file's folder and its entry there; empty for an abstract name.
  std::string folder;
  std::string entry;
};

inline constexpr std::size_t kSocketPathRoom = 107;  // sun_path less its closing NUL

// `folder` as the kernel resolves it, so that two spellings of one folder meet at one socket.
InstanceAddress instance_address(const std::string& folder, const std::string& runtime_folder, unsigned user);

}  // namespace quillon::shell
