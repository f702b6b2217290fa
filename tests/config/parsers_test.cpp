/*
 * Parameterised tests of four parsers: parse_semver, parse_web_address, is_app_origin and
 * GlobPattern matching. Each case type has a PrintTo that prints the case's text on failure, and
 * case_name turns that text plus the case index into a valid test name.
 */
#include <gtest/gtest.h>

#include "case_names.hpp"

#include "config/app_origin.hpp"
#include "config/permissions/glob_pattern.hpp"
#include "config/semver.hpp"
#include "config/web_address.hpp"

namespace quillon::config {
namespace {

struct VersionCase {
  const char* text;
  bool ok;
  // value is read only when ok is true.
  SemVer value;
};
void PrintTo(const VersionCase& c, std::ostream* os) { *os << c.text; }

class SemVerParse : public ::testing::TestWithParam<VersionCase> {};

TEST_P(SemVerParse, AcceptsOnlySemanticVersions) {
  const auto& c = GetParam();
  const auto result = parse_semver(c.text);
  if (!c.ok) {
    ASSERT_TRUE(std::holds_alternative<SemVerError>(result)) << c.text;
    // The debug form of a refusal must start with SemVerError(" followed by its reason.
    EXPECT_EQ(std::get<SemVerError>(result).debug().rfind("SemVerError(\"", 0), 0u);
    return;
  }
  ASSERT_TRUE(std::holds_alternative<SemVer>(result)) << std::get<SemVerError>(result).reason;
  EXPECT_EQ(std::get<SemVer>(result), c.value);
  // An accepted version prints back exactly as written, so parsing loses nothing for these inputs.
  EXPECT_EQ(std::get<SemVer>(result).to_string(), c.text);
}

// The largest 64-bit value is accepted and one more is refused as overflow; the other refusals are
// a missing or extra part, leading zeros in a number or in a numeric pre-release identifier, an
// empty pre-release, build part or identifier, surrounding spaces, a 'v' prefix and a minus sign,
// while build metadata such as "001" may keep leading zeros.
INSTANTIATE_TEST_SUITE_P(
    Cases, SemVerParse,
    ::testing::Values(VersionCase{"0.1.4", true, {0, 1, 4, "", ""}},
                      VersionCase{"10.20.30", true, {10, 20, 30, "", ""}},
                      VersionCase{"1.0.0-alpha.1", true, {1, 0, 0, "alpha.1", ""}},
                      VersionCase{"1.0.0-0.3.7+build.5", true, {1, 0, 0, "0.3.7", "build.5"}},
                      VersionCase{"1.0.0+001", true, {1, 0, 0, "", "001"}},
                      VersionCase{"18446744073709551615.0.0", true, {18446744073709551615ull, 0, 0, "", ""}},
                      VersionCase{"18446744073709551616.0.0", false, {}},
                      VersionCase{"", false, {}}, VersionCase{"0.1", false, {}},
                      VersionCase{"0.1.4.5", false, {}}, VersionCase{"01.1.4", false, {}},
                      VersionCase{"0.1.4-", false, {}}, VersionCase{"0.1.4-01", false, {}},
                      VersionCase{"0.1.4-a..b", false, {}}, VersionCase{"0.1.4+", false, {}},
                      VersionCase{" 0.1.4", false, {}}, VersionCase{"0.1.4 ", false, {}},
                      VersionCase{"v0.1.4", false, {}}, VersionCase{"0.-1.4", false, {}}),
    [](const auto& info) { return testing::case_name(info.param.text, info.index); });

TEST(WebAddress, ParsesTheDevelopmentServer) {
  const auto result = parse_web_address("http://localhost:1420/");
  ASSERT_TRUE(std::holds_alternative<WebAddress>(result));
  const auto& a = std::get<WebAddress>(result);
  EXPECT_EQ(a.scheme, "http");
  EXPECT_EQ(a.host, "localhost");
  EXPECT_EQ(a.port, 1420);
  EXPECT_EQ(a.path, "/");
  // text keeps the whole original address.
  EXPECT_EQ(a.text, "http://localhost:1420/");
}

TEST(WebAddress, RefusesWhatIsNoAbsoluteAddress) {
  for (const char* text : {"", "not an address", "//localhost:1420/", "http://localhost:99999/",
                           "http://[::1/"}) {
    const auto result = parse_web_address(text);
    ASSERT_TRUE(std::holds_alternative<WebAddressError>(result)) << text;
    EXPECT_EQ(std::get<WebAddressError>(result).debug().rfind("WebAddressError(\"", 0), 0u);
  }
  // The explicit length of 11 keeps the NUL byte inside the string, and an address containing it
  // must be refused.
  EXPECT_TRUE(std::holds_alternative<WebAddressError>(parse_web_address(std::string("http://a\0b/", 11))));
}

struct OriginCase {
  const char* address;
  bool local;
};
void PrintTo(const OriginCase& c, std::ostream* os) { *os << c.address; }

class AppOrigin : public ::testing::TestWithParam<OriginCase> {};

TEST_P(AppOrigin, OnlyTheExactOriginIsLocal) {
  EXPECT_EQ(is_app_origin(GetParam().address), GetParam().local) << GetParam().address;
}

// Only the quillon scheme with host localhost, no port (not even 80 or 0) and no user part is
// local; a path, query or fragment may follow, and any other host, scheme or form is not.
INSTANTIATE_TEST_SUITE_P(
    Cases, AppOrigin,
    ::testing::Values(OriginCase{"quillon://localhost", true}, OriginCase{"quillon://localhost/", true},
                      OriginCase{"quillon://localhost/index.html?x=1#top", true},
                      OriginCase{"quillon://localhost:80", false}, OriginCase{"quillon://localhost:0/", false},
                      OriginCase{"quillon://localhost.evil.example", false},
                      OriginCase{"quillon://evil.localhost", false}, OriginCase{"quillon://127.0.0.1", false},
                      OriginCase{"quillon://user@localhost", false}, OriginCase{"quillon:localhost", false},
                      OriginCase{"quillon://", false}, OriginCase{"http://localhost", false},
                      OriginCase{"https://localhost", false}, OriginCase{"file:///index.html", false},
                      OriginCase{"null", false}, OriginCase{"", false},
                      OriginCase{"https://example.com", false}),
    [](const auto& info) { return testing::case_name(info.param.address, info.index); });

struct GlobCase {
  const char* pattern;
  GlobSyntax syntax;
  const char* text;
  bool matches;
};
void PrintTo(const GlobCase& c, std::ostream* os) { *os << c.pattern << " ~ " << c.text; }

class Glob : public ::testing::TestWithParam<GlobCase> {};

// The match covers the whole text; in label syntax '/' and '\' count as the same and '*' runs
// across them, in literal syntax they stay distinct, and '?' and brackets are plain characters in
// both.
TEST_P(Glob, MatchesTheWholeTextCaseSensitively) {
  const auto& c = GetParam();
  EXPECT_EQ(GlobPattern(c.pattern, c.syntax).matches(c.text), c.matches) << c.pattern << " ~ " << c.text;
}

// Short names keep the case list readable.
constexpr auto L = GlobSyntax::label;
constexpr auto U = GlobSyntax::literal;

INSTANTIATE_TEST_SUITE_P(
    Cases, Glob,
    ::testing::Values(GlobCase{"main", L, "main", true}, GlobCase{"main", L, "Main", false},
                      GlobCase{"main", L, "main2", false}, GlobCase{"main", L, "", false},
                      GlobCase{"main", L, "xmain", false}, GlobCase{"*", L, "", true},
                      GlobCase{"a*", L, "a/b/c", true}, GlobCase{"a/b", L, "a\\b", true},
                      GlobCase{"a\\b", L, "a/b", true}, GlobCase{"a*b*c", L, "aXXbYYbZc", true},
                      GlobCase{"a*b*c", L, "aXXbYYbZ", false}, GlobCase{"?", L, "x", false},
                      GlobCase{"http://*", U, "http://example.com/a/b?q=1", true},
                      GlobCase{"http://*", U, "http:\\\\evil", false},
                      GlobCase{"http://*", U, "http:/\\evil", false},
                      GlobCase{"http://*", U, "HTTP://example.com", false},
                      GlobCase{"mailto:*", U, "mailto:", true}, GlobCase{"tel:*", U, "tel:+4930123", true},
                      GlobCase{"https://*", U, " https://example.com", false},
                      GlobCase{"https://*", U, "https:/", false}, GlobCase{"a?c", U, "abc", false},
                      GlobCase{"a[b]c", U, "a[b]c", true}),
    [](const auto& info) { return testing::case_name(std::string(info.param.pattern) + "_" + info.param.text, info.index); });

}  // namespace
}  // namespace quillon::config
