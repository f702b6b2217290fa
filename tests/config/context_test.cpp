/*
 * Tests the Context that run_context_builder assembles from the fixture asset table: package
 * identity, window and build settings, the embedded icon, the assets interface and the permission
 * checker. ContextFailure passes build_app_context a broken address or version source and expects
 * a ContextBuildFailure whose message and location follow the unwrap form, with the output
 * optional left empty.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "config/context.hpp"
#include "fixture_assets.hpp"

namespace quillon::config {
namespace {

// Every test but the assets one builds from a fresh fixture table.
Context build() { return run_context_builder(fixture_asset_table()); }

TEST(Context, CarriesTheProgramsIdentity) {
  const Context ctx = build();
  EXPECT_EQ(ctx.packageInfo.name, "quillon");
  // The version has empty pre-release and build parts, so to_string gives just the three numbers.
  EXPECT_EQ(ctx.packageInfo.version, (SemVer{0, 1, 4, "", ""}));
  EXPECT_EQ(ctx.packageInfo.version.to_string(), "0.1.4");
  EXPECT_EQ(ctx.packageInfo.authors, "Tarnwick Software");
  EXPECT_EQ(ctx.packageInfo.description, "a bookmark management app");
  EXPECT_EQ(ctx.packageInfo.packageName, "quillon");
  EXPECT_EQ(ctx.config.productName, "quillon");
  EXPECT_EQ(ctx.config.version, "0.1.4");
  EXPECT_EQ(ctx.config.identifier, "io.tarnwick.quillon");
}

TEST(Context, HoldsOneMainWindowAndNoModuleSettings) {
  const Context ctx = build();
  ASSERT_EQ(ctx.config.windows.size(), 1u);
  EXPECT_EQ(ctx.config.windows[0].label, "main");
  EXPECT_EQ(ctx.config.windows[0].title, "Quillon");
  EXPECT_TRUE(ctx.config.plugins.empty());
  EXPECT_FALSE(ctx.config.webviewRuntimeFolder);
  // Security settings must equal a default-constructed SecurityConfig.
  EXPECT_EQ(ctx.config.security, SecurityConfig{});
}

TEST(Context, BuildSettings) {
  const Context ctx = build();
  ASSERT_TRUE(ctx.config.devServerUrl);
  EXPECT_EQ(ctx.config.devServerUrl->scheme, "http");
  EXPECT_EQ(ctx.config.devServerUrl->host, "localhost");
  EXPECT_EQ(ctx.config.devServerUrl->port, 1420);
  EXPECT_EQ(ctx.config.devServerUrl->path, "/");
  EXPECT_EQ(ctx.config.frontendFolder, std::filesystem::path("../dist"));
  EXPECT_EQ(ctx.config.bundleIcons, (std::vector<std::string>{"icons/32x32.png", "icons/128x128.png",
                                                              "icons/128x128@2x.png", "icons/icon.icns",
                                                              "icons/icon.ico"}));
}

TEST(Context, IconIsSixteenSquareWithTransparency) {
  const Context ctx = build();
  // Only the default window icon is set; the app icon and module scripts are absent.
  EXPECT_FALSE(ctx.appIcon);
  EXPECT_FALSE(ctx.moduleScripts);
  ASSERT_TRUE(ctx.defaultWindowIcon);
  const IconImage& icon = *ctx.defaultWindowIcon;
  EXPECT_EQ(icon.width, 16u);
  EXPECT_EQ(icon.height, 16u);
  EXPECT_TRUE(icon.borrowed());
  const auto bytes = icon.bytes();
  // 16 × 16 pixels at four bytes each give 1024 bytes, with alpha at offset 3 of each pixel.
  ASSERT_EQ(bytes.size(), 1024u);
  // Pixel x of the first row has its alpha at x * 4 + 3, and every such value must be 0.
  for (std::size_t x = 0; x < 16; ++x) EXPECT_EQ(bytes[x * 4 + 3], 0) << "first row, pixel " << x;
  std::vector<std::uint8_t> alphas;
  // Sorting and removing duplicates leaves the distinct alpha values, at least three of which must
  // occur.
  for (std::size_t i = 3; i < bytes.size(); i += 4) alphas.push_back(bytes[i]);
  std::sort(alphas.begin(), alphas.end());
  alphas.erase(std::unique(alphas.begin(), alphas.end()), alphas.end());
  EXPECT_GE(alphas.size(), 3u) << "alpha should vary over the image";
}

TEST(Context, AssetsAnswerTheFourOperations) {
  const AssetTable record = fixture_asset_table();
  Context ctx = run_context_builder(record);
  ASSERT_TRUE(ctx.assets);
  // setup runs before the other operations are used.
  ctx.assets->setup();
  EXPECT_EQ(ctx.assets->iterate().size(), record.entries.size());
  // Equal data pointers show that the assets interface refers to the record's entries array
  // instead of holding its own copy.
  EXPECT_EQ(ctx.assets->iterate().data(), record.entries.data()) << "the copy refers to the same data";
  EXPECT_TRUE(ctx.assets->get("/index.html"));
  EXPECT_EQ(ctx.assets->hashes_for_page("/index.html").size(), 1u);
}

TEST(Context, PermissionCheckerIsPresent) {
  const Context ctx = build();
  ASSERT_TRUE(ctx.permissionChecker);
  // The count of allowed grants is fixed by the generated permission table.
  EXPECT_EQ(ctx.permissionChecker->table().allowedGrants.size(), 94u);
}

struct BadSource {
  const char* name;
  ContextSources sources;
  const char* debugPrefix;
};
void PrintTo(const BadSource& c, std::ostream* os) { *os << c.name; }

class ContextFailure : public ::testing::TestWithParam<BadSource> {};

// LeakSanitizer fails the run if anything made before the failure survives it.
TEST_P(ContextFailure, StopsWithTheUnwrapMessageAtTheFixedLocation) {
  const BadSource& bad = GetParam();
  // build_app_context writes into place, so the test can check afterwards that a failed build left
  // it empty.
  std::optional<Context> place;
  try {
    build_app_context(place, fixture_asset_table(), bad.sources);
    FAIL() << "build should have failed";
  } catch (const ContextBuildFailure& failure) {
    // rfind with position 0 returns 0 only when the message starts with the prefix.
    const std::string prefix = std::string("called `Result::unwrap()` on an `Err` value: ") + bad.debugPrefix;
    EXPECT_EQ(failure.message().rfind(prefix, 0), 0u) << failure.message();
    EXPECT_STREQ(failure.what(), failure.message().c_str());
    EXPECT_EQ(failure.location().file, "src/lib");
    EXPECT_EQ(failure.location().line, 19u);
    EXPECT_EQ(failure.location().column, 14u);
  }
  EXPECT_FALSE(place) << "nothing of a half-made context survives";
}

// Each case breaks one source and keeps the other valid, kVersionText or kDevServerUrl, so every
// failure comes from a single parser and names its error type.
INSTANTIATE_TEST_SUITE_P(
    BadCompiledValues, ContextFailure,
    ::testing::Values(BadSource{"relative_address", {"not an address", kVersionText}, "WebAddressError("},
                      BadSource{"no_scheme", {"//localhost:1420/", kVersionText}, "WebAddressError("},
                      BadSource{"bad_port", {"http://localhost:99999/", kVersionText}, "WebAddressError("},
                      BadSource{"broken_ipv6", {"http://[::1/", kVersionText}, "WebAddressError("},
                      BadSource{"empty_address", {"", kVersionText}, "WebAddressError("},
                      BadSource{"two_part_version", {kDevServerUrl, "0.1"}, "SemVerError("},
                      BadSource{"leading_zero", {kDevServerUrl, "0.01.4"}, "SemVerError("},
                      BadSource{"letters", {kDevServerUrl, "v0.1.4"}, "SemVerError("},
                      BadSource{"empty_version", {kDevServerUrl, ""}, "SemVerError("}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace quillon::config
