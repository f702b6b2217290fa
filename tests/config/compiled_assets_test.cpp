/*
 * Checks the asset table linked into the program against the built folder at QUILLON_DIST_DIR: its
 * keys must match the sorted file paths, each entry must decode to its file's bytes with a 22-bit
 * window, and the page must be stored only under "/index.html" and carry one policy hash.
 */
#include <gtest/gtest.h>

#include "asset_files.hpp"
#include "config/assets/compiled_assets.hpp"

namespace quillon::config {
namespace {

namespace t = quillon::config::testing;

// The table linked into the program against the built web application it was made from.
TEST(CompiledAssets, EntriesRoundTripAgainstTheBuiltApplication) {
  const AssetTable table = compiled_asset_table();
  const auto files = t::files_below(QUILLON_DIST_DIR);
  // An empty or missing folder would otherwise let the comparison pass with nothing checked.
  ASSERT_FALSE(files.empty());
  std::vector<std::string> keys, expected;
  for (const auto& e : table.iterate()) keys.emplace_back(e.assetPath);
  for (const auto& [path, bytes] : files) expected.push_back(path);
  // The whole key sequence is compared, so the table must iterate in the byte order of std::map.
  EXPECT_EQ(keys, expected);
  for (const auto& [path, bytes] : files) {
    const auto got = table.get(path);
    ASSERT_TRUE(got) << path;
    EXPECT_EQ(*got, bytes) << path;
    EXPECT_EQ(t::window_bits({table.find(path)->stream.begin(), table.find(path)->stream.end()}), 22) << path;
  }
}

TEST(CompiledAssets, ThePageIsStoredUnderItsRootedPathOnly) {
  const AssetTable table = compiled_asset_table();
  EXPECT_TRUE(table.get("/index.html"));
  // Lookup does no normalising: a missing slash, other case, a trailing slash or the bare root all
  // miss.
  for (const char* miss : {"index.html", "/INDEX.HTML", "/index.html/", "/"}) EXPECT_FALSE(table.get(miss)) << miss;
  EXPECT_EQ(table.hashes_for_page("/index.html").size(), 1u);
}

}  // namespace
}  // namespace quillon::config
