/*
 * Checks how instance_address picks the socket a running instance listens on from the library
 * folder, the runtime folder and the user id. While the full path fits, the socket sits beside the
 * folder; past that, it gets a fixed-length name in the runtime folder; with no usable runtime
 * folder, it gets an abstract name that carries the user id. The result's name, abstract flag,
 * folder and entry fields are compared in each case.
 */
#include <gtest/gtest.h>

#include <string>

#include "lifecycle/instance_address.hpp"

namespace quillon::shell {
namespace {

// A runtime folder short enough to hold the derived name.
const std::string kRuntime = "/run/user/1000";
// Builds a folder path of exactly length bytes by padding "/home/u/" (8 bytes) with 'd', so length
// must be at least 8.
std::string folder_of(std::size_t length) {
  std::string folder = "/home/u/";
  folder += std::string(length - folder.size(), 'd');
  return folder;
}

TEST(InstanceAddress, StaysBesideTheLockWhileThePathFits) {
  // 91 + "/instance.socket" is 107 bytes: the last that fits with its closing NUL.
  const std::string folder = folder_of(91);
  EXPECT_EQ(instance_address(folder, kRuntime, 1000).name, folder + "/instance.socket");
  EXPECT_FALSE(instance_address(folder, kRuntime, 1000).abstract);
  // Its file is made and looked at from the folder it is in.
  EXPECT_EQ(instance_address(folder, kRuntime, 1000).folder, folder);
  EXPECT_EQ(instance_address(folder, kRuntime, 1000).entry, "instance.socket");
}

TEST(InstanceAddress, ADeepFolderGetsAShortNameOfItsOwnInTheRuntimeFolder) {
  // One byte longer than the last folder that fits, so the name moves to the runtime folder.
  const InstanceAddress deep = instance_address(folder_of(92), kRuntime, 1000);
  EXPECT_FALSE(deep.abstract);
  // The derived name starts with the runtime folder and "/quillon-", and folder plus "/" plus
  // entry rebuilds it.
  EXPECT_EQ(deep.name.rfind(kRuntime + "/quillon-", 0), 0u) << deep.name;
  EXPECT_LE(deep.name.size(), kSocketPathRoom);
  EXPECT_EQ(deep.folder, kRuntime);
  EXPECT_EQ(deep.folder + "/" + deep.entry, deep.name);
  // The same folder always meets at the same name; another never does.
  EXPECT_EQ(instance_address(folder_of(92), kRuntime, 1000).name, deep.name);
  EXPECT_NE(instance_address(folder_of(93), kRuntime, 1000).name, deep.name);
  EXPECT_NE(instance_address(folder_of(300), kRuntime, 1000).name, deep.name);
  // Even a 4000-byte folder yields a name of the same length, so its size does not grow with the
  // folder.
  EXPECT_EQ(instance_address(folder_of(4000), kRuntime, 1000).name.size(), deep.name.size());
}

TEST(InstanceAddress, WithoutARuntimeFolderThatFitsTheNameIsAbstractAndNamesTheUser) {
  const std::string deep = folder_of(200);
  // An empty runtime folder and one of 101 bytes both leave no room, so each falls back to an
  // abstract name.
  for (const std::string& runtime : {std::string(), "/" + std::string(100, 'r')}) {
    const InstanceAddress address = instance_address(deep, runtime, 1000);
    EXPECT_TRUE(address.abstract) << runtime;
    EXPECT_EQ(address.name.rfind("quillon-1000-", 0), 0u) << address.name;
    EXPECT_LE(address.name.size(), kSocketPathRoom);
    // An abstract name has no file, so there is no folder or entry to create or inspect.
    EXPECT_TRUE(address.folder.empty() && address.entry.empty());
  }
  // User ids 1000 and 1001 give different names for the same folder.
  EXPECT_NE(instance_address(deep, "", 1000).name, instance_address(deep, "", 1001).name);
}

}  // namespace
}  // namespace quillon::shell
