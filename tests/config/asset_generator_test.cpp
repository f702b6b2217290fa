/*
 * Tests the generator's folder scan and its writer of table source. ScanFolder makes a fresh
 * folder per test under the temporary directory, writes files into its "dist" subfolder and runs
 * scan_frontend_folder, which returns either a sorted ScannedFile list or a ScanError. The scan
 * tests cover key order, refusals for a missing page, a missing folder and links that escape or
 * dangle, and links that stay inside. The TableSource tests cover how keys are escaped in
 * generated source and how a script becomes a policy hash string.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "config/assets/generator/asset_scan.hpp"
#include "config/assets/generator/table_source.hpp"

namespace quillon::config::generator {
namespace {

namespace fs = std::filesystem;

class ScanFolder : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id and test name give each test its own folder, so tests run in parallel
    // processes never share files; remove_all then clears anything left by an earlier aborted run.
    base_ = fs::temp_directory_path() / ("quillon-scan-" + std::to_string(::getpid()) + "-" +
                                         ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(base_);
    // root_ sits one level below base_, so a test can put files beside the scanned folder but
    // outside it, as the link target in RefusesLinksThatLeaveTheFolder does.
    root_ = base_ / "dist";
    fs::create_directories(root_);
  }
  void TearDown() override { fs::remove_all(base_); }

  void write(const fs::path& relative, const std::string& text) {
    fs::create_directories((root_ / relative).parent_path());
    std::ofstream(root_ / relative, std::ios::binary) << text;
  }

  // Returns the ScanError message, or an empty string when the scan succeeded, so the same call
  // serves as the explanation streamed into a failed assertion.
  std::string error() {
    auto result = scan_frontend_folder(root_);
    if (auto* e = std::get_if<ScanError>(&result)) return e->message;
    return "";
  }

  fs::path base_, root_;
};

TEST_F(ScanFolder, TakesEveryFileSortedByKeyBytes) {
  write("index.html", "<p>");
  write("b.svg", "<svg/>");
  write("assets/Z.js", "z");
  write("assets/a.css", "a");
  write("assets/app.js.map", "{}");
  write("a-b/c.txt", "c");
  auto result = scan_frontend_folder(root_);
  ASSERT_TRUE(std::holds_alternative<std::vector<ScannedFile>>(result)) << error();
  std::vector<std::string> keys;
  for (const auto& f : std::get<std::vector<ScannedFile>>(result)) keys.push_back(f.key);
  // Keys are ordered by raw bytes: "/a-b" comes first because '-' (0x2d) is below 's', and
  // "/assets/Z.js" precedes "/assets/a.css" because 'Z' (0x5a) is below 'a' (0x61); the .map file
  // yields no key.
  EXPECT_EQ(keys, (std::vector<std::string>{"/a-b/c.txt", "/assets/Z.js", "/assets/a.css", "/b.svg", "/index.html"}));
}

TEST_F(ScanFolder, RefusesAFolderWithoutThePage) {
  write("assets/app.js", "x");
  // An index.html in a subfolder does not count; the page has to sit at the root.
  write("nested/index.html", "not the root page");
  EXPECT_NE(error().find("no index.html"), std::string::npos) << error();
}

TEST_F(ScanFolder, RefusesAMissingFolder) {
  root_ = base_ / "absent";
  EXPECT_NE(error().find("not found"), std::string::npos);
}

TEST_F(ScanFolder, RefusesLinksThatLeaveTheFolder) {
  write("index.html", "<p>");
  // The link target is written into base_, one level above the scanned folder.
  std::ofstream(base_ / "secret.txt") << "outside";
  fs::create_symlink(base_ / "secret.txt", root_ / "leak.txt");
  EXPECT_NE(error().find("leads out of the folder"), std::string::npos) << error();

  fs::remove(root_ / "leak.txt");
  fs::create_directory_symlink(base_, root_ / "up");
  EXPECT_NE(error().find("leads out of the folder"), std::string::npos) << error();

  fs::remove(root_ / "up");
  // A link to a missing target is reported differently from one that escapes.
  fs::create_symlink(root_ / "missing", root_ / "dangling");
  EXPECT_NE(error().find("leads nowhere"), std::string::npos) << error();
}

TEST_F(ScanFolder, FollowsLinksThatStayInside) {
  write("index.html", "<p>");
  write("real/a.txt", "a");
  // Relative targets resolve against the link's own folder; the file link becomes its own key,
  // while the directory links, the cycle included, add no keys and so cannot make the scan loop.
  fs::create_symlink("index.html", root_ / "alias.html");
  fs::create_directory_symlink("real", root_ / "loop");
  fs::create_directory_symlink("..", root_ / "real" / "parent");  // a cycle back to the root
  auto result = scan_frontend_folder(root_);
  ASSERT_TRUE(std::holds_alternative<std::vector<ScannedFile>>(result)) << error();
  std::vector<std::string> keys;
  for (const auto& f : std::get<std::vector<ScannedFile>>(result)) keys.push_back(f.key);
  EXPECT_EQ(keys, (std::vector<std::string>{"/alias.html", "/index.html", "/real/a.txt"}));
}

TEST(TableSource, EscapesPathsSoTheyCompileToTheSameBytes) {
  const std::string source = write_table_source({{"/a \"b\"\\?\?=\x01\xff.txt", {1, 2}}}, {}, "t");
  EXPECT_NE(source.find(R"("/a \042b\042\134\077\077=\001\377.txt")"), std::string::npos) << source;
}

TEST(TableSource, HashesScriptsInPolicyForm) {
  // The expected strings are a base64 SHA-256 digest inside 'sha256-...', quotes included, which
  // is the form of a content security policy hash source.
  EXPECT_EQ(script_hash_source(""), "'sha256-47DEQpj8HBSa+/TImW+5JCeuQeRkm5NMpJWZG3hSuFU='");
  EXPECT_EQ(script_hash_source("abc"), "'sha256-ungWv48Bz+pBQUDeXa4iI7ADYaOWF3qctBD/YfIAFa0='");
}

}  // namespace
}  // namespace quillon::config::generator
