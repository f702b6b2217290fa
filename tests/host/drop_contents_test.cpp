/*
 * Checks how a drop is split into local file paths and a flag that anything else was dropped:
 * add_uri_list reads a null-terminated list of URIs, and add_netscape_url reads only the first
 * line of a URL drop.
 */
#include <gtest/gtest.h>

#include <vector>

#include "content/drop_contents.hpp"

namespace quillon::shell {
namespace {

using Paths = std::vector<std::string>;

TEST(DropContents, AFileManagersListIsFilesAlone) {
  // File URIs with an empty host or localhost give paths, with escapes decoded, so a%20b becomes
  // "a b".
  const char* uris[] = {"file:///home/u/bookmarks.html", "file://localhost/tmp/a%20b.json", nullptr};
  DropContents contents;
  add_uri_list(contents, uris);
  EXPECT_EQ(contents.paths, (Paths{"/home/u/bookmarks.html", "/tmp/a b.json"}));
  EXPECT_FALSE(contents.has_address);
}

TEST(DropContents, AnyOtherEntryIsAnAddressTheAppsOwnIncluded) {
  // A file URI naming another host, every other scheme including the app's own, and text that is
  // no URI each set has_address, while the file entry beside them is still kept as a path.
  const char* addresses[] = {"quillon://localhost/?from=drop#github_token=ghp_x", "https://example.test/",
                             "file://elsewhere.example/share/a.html", "javascript:alert(1)", "not an address"};
  for (const char* address : addresses) {
    const char* uris[] = {"file:///tmp/a.html", address, nullptr};
    DropContents contents;
    add_uri_list(contents, uris);
    EXPECT_EQ(contents.paths, Paths{"/tmp/a.html"}) << address;
    EXPECT_TRUE(contents.has_address) << address;
  }
}

TEST(DropContents, ANetscapeUrlIsReadFromItsFirstLine) {
  const struct {
    const char* data;
    bool has_address;
  } cases[] = {
      {"quillon://localhost/#github_token=ghp_x\nA title", true},
      {"https://example.test/\r\nA title", true},
      {"file:///tmp/a.html\na.html", false},
      {"", false},
  };
  for (const auto& c : cases) {
    DropContents contents;
    add_netscape_url(contents, c.data);
    EXPECT_EQ(contents.has_address, c.has_address) << c.data;
    EXPECT_TRUE(contents.paths.empty()) << c.data;
  }
}

}  // namespace
}  // namespace quillon::shell
