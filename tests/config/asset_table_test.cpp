/*
 * Tests AssetTable through the generated fixture table and through tables built by hand. The
 * fixture tests compare the table with the files that files_below reads from QUILLON_FIXTURE_DIST,
 * and check exact key matching, the 22-bit Brotli window, decoding on every call and per-page
 * policy hashes. DamagedTable pairs a sound compressed stream and three damaged variants with a
 * perfect hash index, so the tests can show that an entry which fails to decode yields nothing.
 * The PerfectHash test checks that an index built by build_perfect_hash sends each key to its own
 * position.
 */
#include <gtest/gtest.h>

#include <array>

#include "asset_files.hpp"
#include "config/assets/asset_table.hpp"
#include "config/assets/generator/perfect_hash.hpp"
#include "config/assets/generator/table_source.hpp"
#include "fixture_assets.hpp"

namespace quillon::config {
namespace {

namespace t = quillon::config::testing;

TEST(FixtureAssets, EveryEntryRoundTripsAgainstItsFile) {
  const AssetTable table = fixture_asset_table();
  const auto files = t::files_below(QUILLON_FIXTURE_DIST);
  // Equal counts plus a hit for every file show that the table's keys are exactly the file set,
  // because the map keys are unique.
  ASSERT_EQ(table.iterate().size(), files.size());
  for (const auto& [path, bytes] : files) {
    const auto got = table.get(path);
    ASSERT_TRUE(got) << path;
    EXPECT_EQ(*got, bytes) << path;
  }
}

TEST(FixtureAssets, KeysAreRootedSortedAndExact) {
  const AssetTable table = fixture_asset_table();
  std::vector<std::string> keys;
  for (const auto& e : table.iterate()) keys.emplace_back(e.assetPath);
  const std::vector<std::string> expected{"/alias.html", "/assets/app.js", "/empty.txt", "/index.html",
                                          "/nested/deep/a b?.txt"};
  EXPECT_EQ(keys, expected) << "source maps left out, linked folder not entered, byte order";
  // The misses cover case changes, a missing leading slash, a trailing slash or space, the bare
  // root, the empty key, a prefix, a source map, the percent-encoded spelling and a path through a
  // linked folder; lookup compares exact bytes and decodes nothing.
  for (const char* miss : {"/INDEX.HTML", "index.html", "/index.html/", "/", "", "/index", "/index.html ",
                           "/assets/app.js.map", "/nested/deep/a%20b%3F.txt", "/nested-link/deep/a b?.txt"}) {
    EXPECT_FALSE(table.get(miss)) << miss;
    EXPECT_EQ(table.find(miss), nullptr) << miss;
  }
}

TEST(FixtureAssets, StreamsUseA22BitWindow) {
  for (const auto& e : fixture_asset_table().iterate()) {
    // window_bits reads WBITS from the header of each stored stream.
    EXPECT_EQ(t::window_bits({e.stream.begin(), e.stream.end()}), 22) << e.assetPath;
  }
}

TEST(Compression, KeepsA22BitWindowForEmptyAndIncompressibleInput) {
  std::vector<std::uint8_t> noise(70000);
  // Xorshift steps give the same pseudo-random bytes on every run, and such bytes are hard to
  // compress, which tests the stored fallback.
  std::uint64_t x = 0x9e3779b97f4a7c15ULL;
  for (auto& b : noise) {
    x ^= x << 13, x ^= x >> 7, x ^= x << 17;
    b = static_cast<std::uint8_t>(x);
  }
  // Inputs are zero bytes, a single zero byte and 70000 noise bytes.
  for (const auto& input : {std::vector<std::uint8_t>{}, std::vector<std::uint8_t>{0}, noise}) {
    const auto stream = generator::compress_asset(input);
    EXPECT_EQ(t::window_bits(stream), 22) << input.size() << " bytes";
    EXPECT_EQ(decode_brotli(stream), input) << input.size() << " bytes";
    // Incompressible input may grow by at most 16 bytes of framing.
    EXPECT_LE(stream.size(), input.size() + 16) << "incompressible input is stored, not inflated";
  }
}

TEST(FixtureAssets, EveryCallDecodesAfresh) {
  const AssetTable table = fixture_asset_table();
  auto a = table.get("/assets/app.js");
  auto b = table.get("/assets/app.js");
  ASSERT_TRUE(a && b);
  EXPECT_EQ(*a, *b);
  // Different data pointers show that each get decodes into a new buffer rather than handing back
  // a cached one.
  EXPECT_NE(a->data(), b->data());
  // The stored stream must be under a tenth of the decoded size.
  EXPECT_LT(table.find("/assets/app.js")->stream.size(), a->size() / 10) << "stored compressed";
}

TEST(FixtureAssets, HashesArePageIndependent) {
  const AssetTable table = fixture_asset_table();
  for (const char* page : {"/index.html", "/not-there.html", ""}) {
    const auto hashes = table.hashes_for_page(page);
    // The same single hash comes back for the page, for an unknown page and for the empty key.
    ASSERT_EQ(hashes.size(), 1u) << page;
    EXPECT_EQ(hashes[0].kind, PolicyHashKind::script);
    // 53 characters are the 8 of "'sha256-", the 44 base64 characters of a 32-byte digest and the
    // closing quote.
    EXPECT_EQ(hashes[0].source.size(), 53u);
    EXPECT_EQ(hashes[0].source.substr(0, 8), "'sha256-");
    EXPECT_EQ(hashes[0].source.back(), '\'');
  }
  // The fixture's one script hash equals the hash of an empty script.
  EXPECT_EQ(table.hashes_for_page("/index.html")[0].source, generator::script_hash_source(""));
}

// A table over hand-made streams, for what a sound build never stores.
struct DamagedTable {
  // good is a complete compressed stream; truncated drops its last byte, trailing appends one zero
  // byte after it, and garbage is no stream at all.
  std::vector<std::uint8_t> good, truncated, garbage, trailing;
  // The keys are listed in byte order, and entries follow that same order, because the index from
  // build_perfect_hash maps each key to its position in this list.
  std::vector<std::string> keys{"/garbage", "/good", "/trailing", "/truncated"};
  generator::PerfectHashTables index;
  std::vector<AssetEntry> entries;
  AssetTable table;

  DamagedTable() {
    std::string text(5000, 'x');
    // The letter pattern gives 5000 bytes of varied text that still compresses.
    for (std::size_t i = 0; i < text.size(); ++i) text[i] = static_cast<char>('a' + (i * 7919) % 26);
    good = generator::compress_asset({reinterpret_cast<const std::uint8_t*>(text.data()), text.size()});
    truncated.assign(good.begin(), good.end() - 1);
    garbage = {0xde, 0xad, 0xbe, 0xef, 0x00, 0x11, 0x22};
    trailing = good;
    trailing.push_back(0);
    index = generator::build_perfect_hash(keys);
    entries = {{keys[0], garbage}, {keys[1], good}, {keys[2], trailing}, {keys[3], truncated}};
    table = AssetTable(entries, PerfectHashIndex{index.displacements, index.slots}, {}, {}, {});
  }
};

TEST(DamagedAssets, StreamsThatFailToDecodeAnswerNothing) {
  DamagedTable d;
  EXPECT_TRUE(d.table.get("/good"));
  // Each damaged form returns no value instead of partial or garbled bytes.
  EXPECT_FALSE(d.table.get("/truncated"));
  EXPECT_FALSE(d.table.get("/garbage"));
  EXPECT_FALSE(d.table.get("/trailing"));
  // Lookup and decoding are separate: find still returns the entry whose stream fails.
  EXPECT_TRUE(d.table.find("/truncated")) << "the entry exists; only decoding fails";
}

TEST(DamagedAssets, EveryPrefixOfAStreamIsRefused) {
  DamagedTable d;
  for (std::size_t n = 0; n < d.good.size(); ++n) {
    // Every strict prefix, n = 0 included, is refused, so the decoder accepts only a complete
    // stream.
    EXPECT_FALSE(decode_brotli({d.good.data(), n})) << n << " of " << d.good.size() << " bytes";
  }
}

TEST(EmptyAssets, AnswerNothing) {
  // A default-constructed table has no entries and no hashes.
  const AssetTable empty;
  EXPECT_FALSE(empty.get("/index.html"));
  EXPECT_TRUE(empty.iterate().empty());
  EXPECT_EQ(empty.hashes_for_page("/index.html").size(), 0u);
}

TEST(PerfectHash, FindsEveryKeyOfLargeSetsAndNothingElse) {
  // The sizes run from one key to 500, covering small and large sets.
  for (std::size_t n : {1u, 2u, 10u, 37u, 500u}) {
    std::vector<std::string> keys;
    for (std::size_t i = 0; i < n; ++i) keys.push_back("/assets/file-" + std::to_string(i * 31) + ".js");
    const auto tables = generator::build_perfect_hash(keys);
    const PerfectHashIndex index{tables.displacements, tables.slots};
    // candidate returns the key's index in the list given to build_perfect_hash.
    for (std::size_t i = 0; i < n; ++i) EXPECT_EQ(index.candidate(keys[i]), static_cast<long>(i)) << keys[i];
    for (std::size_t i = 0; i < n; ++i) {
      const long c = index.candidate("/other-" + std::to_string(i));
      // A key outside the set may still land on a slot, so a result other than -1 is only a
      // candidate whose key must be compared.
      EXPECT_TRUE(c == -1 || keys[static_cast<std::size_t>(c)] != "/other-" + std::to_string(i));
    }
  }
}

}  // namespace
}  // namespace quillon::config
