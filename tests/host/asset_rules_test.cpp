#include <gtest/gtest.h>

#include <map>

#include "assets/asset_resolver.hpp"

namespace quillon::shell {
namespace {

const std::string kPage = "<!doctype html><html><head><title>Q</title></head></html>";
const std::string kScript = "const a = 1;\n";
// The leading comment means the body does not open with the svg tag, so its expected image/svg+xml
// comes from the .svg extension.
const std::string kIcon = "<!-- mark --><svg xmlns=\"http://www.w3.org/2000/svg\"></svg>";

// A small table shaped like the built page.
const std::map<std::string, std::string, std::less<>> kTable = {
    {"/index.html", kPage},
    {"/assets/index-Ab1.js", kScript},
    {"/assets/index-Cd2.css", "body{margin:0}"},
    {"/assets/geist-latin.woff2", std::string("wOF2\0\1\0\0", 8)},
    {"/favicon.svg", kIcon},
    {"/docs/index.html", "<p>docs</p>"},
    {"/broken.html", "ok \xFF end"},
};

// The lambda holds the table by reference, so the table must outlive every call through it; kTable
// is static, and each local table lives until the end of its test.
AssetLookup table_lookup(const std::map<std::string, std::string, std::less<>>& table) {
  return [&table](const std::string& key) -> std::optional<std::string> {
    auto it = table.find(key);
    if (it == table.end()) return std::nullopt;
    return it->second;
  };
}

// One case: a name used as the test's suffix, the address asked for, and the body and type
// expected back.
struct AssetCase {
  const char* name;
  const char* uri;
  std::string body;
  const char* type;
};

class AssetRules : public ::testing::TestWithParam<AssetCase> {};

// Every table case expects 200, fallbacks included, because a missing path is answered with the
// page rather than an error.
TEST_P(AssetRules, AnswersFromTheTable) {
  const AssetCase& c = GetParam();
  AssetReply reply = resolve_asset(c.uri, table_lookup(kTable));
  EXPECT_EQ(reply.status, 200);
  EXPECT_EQ(reply.body, c.body);
  EXPECT_EQ(reply.content_type, c.type);
}

// Traced: %69 is 'i' and %41 is 'A', so "percent_encoded" finds /assets/index-Ab1.js. A missing
// .js answers with the page, typed text/html from its bytes. The font body is built with an
// explicit length of 8 so its NUL bytes are kept. The 0xFF in broken.html is not valid UTF-8 and
// comes back as U+FFFD, bytes EF BF BD.
INSTANTIATE_TEST_SUITE_P(
    Paths, AssetRules,
    ::testing::Values(
        AssetCase{"root", "quillon://localhost/", kPage, "text/html"},
        AssetCase{"root_without_slash", "quillon://localhost", kPage, "text/html"},
        AssetCase{"page", "quillon://localhost/index.html", kPage, "text/html"},
        AssetCase{"page_without_extension", "quillon://localhost/index", kPage, "text/html"},
        AssetCase{"query_and_fragment", "quillon://localhost/index.html?x#y", kPage, "text/html"},
        AssetCase{"sign_in_path", "quillon://localhost/api/auth/github", kPage, "text/html"},
        AssetCase{"missing_script_sniffed_as_page", "quillon://localhost/assets/gone.js", kPage,
                  "text/html"},
        AssetCase{"script", "quillon://localhost/assets/index-Ab1.js", kScript, "text/javascript"},
        AssetCase{"percent_encoded", "quillon://localhost/assets/%69ndex-%41b1.js", kScript,
                  "text/javascript"},
        AssetCase{"trailing_slash", "quillon://localhost/assets/index-Ab1.js/", kScript,
                  "text/javascript"},
        AssetCase{"backslash_and_dot_segments", "quillon://localhost/./assets%5Cindex-Ab1.js",
                  kScript, "text/javascript"},
        AssetCase{"stylesheet", "quillon://localhost/assets/index-Cd2.css", "body{margin:0}",
                  "text/css"},
        AssetCase{"font_by_signature", "quillon://localhost/assets/geist-latin.woff2",
                  std::string("wOF2\0\1\0\0", 8), "application/font-woff"},
        AssetCase{"svg_by_extension_before_sniffing", "quillon://localhost/favicon.svg", kIcon,
                  "image/svg+xml"},
        AssetCase{"folder_index", "quillon://localhost/docs", "<p>docs</p>", "text/html"},
        AssetCase{"invalid_utf8_in_path", "quillon://localhost/%FF", kPage, "text/html"},
        AssetCase{"html_body_decoded_with_replacement", "quillon://localhost/broken.html",
                  "ok \xEF\xBF\xBD end", "text/html"}),
    [](const auto& info) { return std::string(info.param.name); });

// With no /index.html there is nothing to fall back on, so the reply is a plain-text 500 naming
// the decoded path: the leading slash, query and trailing slash are dropped and %41 becomes A,
// giving missing/A.js.
TEST(AssetRules, WithoutThePageAMissingPathIsA500NamingThePath) {
  const std::map<std::string, std::string, std::less<>> no_page = {{"/app.js", kScript}};
  AssetReply reply = resolve_asset("quillon://localhost/missing/%41.js/?q=1", table_lookup(no_page));
  EXPECT_EQ(reply.status, 500);
  EXPECT_EQ(reply.content_type, "text/plain");
  EXPECT_EQ(reply.body, "asset not found: missing/A.js");
}

TEST(AssetRules, AStreamThatFailsToDecodeCountsAsMissing) {
  // The lookup reports an undecodable entry as absent; the page stands in for it.
  std::map<std::string, std::string, std::less<>> table = kTable;
  // Hides only the script's key and passes every other key to the table, so the test shows the
  // page standing in for just that entry.
  AssetLookup lookup = [&](const std::string& key) -> std::optional<std::string> {
    if (key == "/assets/index-Ab1.js") return std::nullopt;
    return table_lookup(table)(key);
  };
  EXPECT_EQ(resolve_asset("quillon://localhost/assets/index-Ab1.js", lookup).body, kPage);
}

}  // namespace
}  // namespace quillon::shell
