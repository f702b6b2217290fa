/*
 * Checks the download naming helpers: reducing a suggested name to a harmless last path segment,
 * picking a name not yet taken, and naming the partial file.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "content/download_names.hpp"

namespace quillon::shell {
namespace {

struct NameCase {
  const char* suggested;
  const char* kept;
};

class SafeDownloadName : public testing::TestWithParam<NameCase> {};

// Both slash kinds split segments; leading dots, control characters and trailing dots or spaces
// are dropped; ".." and empty names become "download"; non-ASCII letters are kept.
TEST_P(SafeDownloadName, KeepsOnlyAHarmlessLastSegment) {
  EXPECT_EQ(safe_download_name(GetParam().suggested), GetParam().kept);
}

INSTANTIATE_TEST_SUITE_P(Names, SafeDownloadName,
                         testing::Values(NameCase{"bookmarks.html", "bookmarks.html"},
                                         NameCase{"../../.bashrc", "bashrc"},
                                         NameCase{"/etc/passwd", "passwd"},
                                         NameCase{"a\\b\\c.csv", "c.csv"},
                                         NameCase{"..", "download"},
                                         NameCase{"", "download"},
                                         NameCase{"line\nbreak.json", "linebreak.json"},
                                         NameCase{"trailing. . ", "trailing"},
                                         NameCase{"Lesezeichen für später.html", "Lesezeichen für später.html"}));

TEST(FreeDownloadName, CountsUpBeforeTheExtension) {
  std::set<std::string> present{"bookmarks.html", "bookmarks (1).html"};
  auto taken = [&](const std::string& name) { return present.count(name) > 0; };
  // "bookmarks.html" and "(1)" are taken, so the counter reaches (2), placed before ".html"; a
  // free name comes back unchanged.
  EXPECT_EQ(free_download_name("bookmarks.html", taken), "bookmarks (2).html");
  EXPECT_EQ(free_download_name("bookmarks.csv", taken), "bookmarks.csv");
}

TEST(FreeDownloadName, ANameWithoutExtensionCountsAtItsEnd) {
  std::set<std::string> present{"notes", ".profile"};
  auto taken = [&](const std::string& name) { return present.count(name) > 0; };
  // With no extension the counter goes at the end; the ".profile" entry has no effect on "notes".
  EXPECT_EQ(free_download_name("notes", taken), "notes (1)");
}

TEST(PartialDownloadName, SitsBesideTheFinalName) {
  // The partial name adds ".part" after the full final name, extension included.
  EXPECT_EQ(partial_download_name("bookmarks (1).json"), "bookmarks (1).json.part");
}

}  // namespace
}  // namespace quillon::shell
