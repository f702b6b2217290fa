/*
 * Checks content_type_for, which picks a MIME type from a body's leading bytes first and from the
 * path's extension second, with text/html for anything it cannot place. Each case gives a path, a
 * body and the type expected; the cases are named by their index.
 */
#include <gtest/gtest.h>

#include "assets/content_type.hpp"

namespace quillon::shell {
namespace {

struct TypeCase {
  const char* path;
  std::string bytes;
  const char* type;
};

class ContentTypes : public ::testing::TestWithParam<TypeCase> {};

TEST_P(ContentTypes, SniffThenExtension) {
  EXPECT_EQ(content_type_for(GetParam().path, GetParam().bytes), GetParam().type);
}

// The a.svg case with an "<html>" body shows svg is settled by its extension before sniffing.
// Sniffing finds a doctype after leading spaces, a script tag in any letter case, and the woff and
// PNG signatures. "<bold>" is no known tag, so the .js extension decides.
INSTANTIATE_TEST_SUITE_P(
    Table, ContentTypes,
    ::testing::Values(
        TypeCase{"a.bin", "x", "application/octet-stream"}, TypeCase{"a.css", "x", "text/css"},
        TypeCase{"a.less", "x", "text/css"}, TypeCase{"a.sass", "x", "text/css"},
        TypeCase{"a.styl", "x", "text/css"}, TypeCase{"a.csv", "x", "text/csv"},
        TypeCase{"a.html", "x", "text/html"}, TypeCase{"a.ico", "x", "image/vnd.microsoft.icon"},
        TypeCase{"a.js", "x", "text/javascript"}, TypeCase{"a.mjs", "x", "text/javascript"},
        TypeCase{"a.json", "{}", "application/json"},
        TypeCase{"a.jsonld", "{}", "application/ld+json"}, TypeCase{"a.mp4", "x", "video/mp4"},
        TypeCase{"a.rtf", "x", "application/rtf"}, TypeCase{"a.txt", "x", "text/plain"},
        TypeCase{"a.svg", "<html>", "image/svg+xml"},
        // Letter case of the extension matters; unknown ones read as the page.
        TypeCase{"a.JS", "x", "text/html"}, TypeCase{"a.wasm2", "x", "text/html"},
        TypeCase{"noextension", "x", "text/html"},
        // Sniffed bytes win over the extension...
        TypeCase{"a.js", "  <!DOCTYPE html><html>", "text/html"},
        TypeCase{"a.txt", "<Script>x</script>", "text/html"},
        TypeCase{"font.woff", "wOFF....", "application/font-woff"},
        TypeCase{"a.css", "\x89PNG\r\n\x1a\n....", "image/png"},
        // ...but not a near miss of a tag.
        TypeCase{"a.js", "<bold>", "text/javascript"}),
    [](const auto& info) { return "case" + std::to_string(info.index); });

}  // namespace
}  // namespace quillon::shell
