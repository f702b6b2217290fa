/*
 * Checks read_storage_check, which accepts only an "items" object naming one or both known page
 * lists. Each name maps to null or to a digest with a non-negative integer length and a
 * 64-character lowercase sha256; any other name, shape or oversize body yields nothing.
 */
#include <gtest/gtest.h>

#include <string>

#include "common/shell_protocol.hpp"
#include "storage/storage_check_request.hpp"

namespace quillon::shell {
namespace {

// 64 lowercase hex characters, the only digest form accepted.
const std::string kSha(64, 'a');
const std::string kDigest = R"({"length":2,"sha256":")" + kSha + R"("})";

TEST(StorageCheckRequest, ReadsTheLibraryListsThePageNames) {
  // Null reads as an empty digest; both names or either one alone are accepted.
  const auto both = read_storage_check(R"({"items":{"quillon-bookmarks":)" + kDigest + R"(,"quillon-folders":null}})");
  ASSERT_TRUE(both);
  EXPECT_EQ(both->size(), 2u);
  ASSERT_TRUE(both->at("quillon-bookmarks"));
  EXPECT_EQ(both->at("quillon-bookmarks")->length, 2u);
  EXPECT_EQ(both->at("quillon-bookmarks")->sha256, kSha);
  EXPECT_FALSE(both->at("quillon-folders"));
  const auto one = read_storage_check(R"({"items":{"quillon-folders":)" + kDigest + "}}");
  ASSERT_TRUE(one);
  EXPECT_EQ(one->size(), 1u);
}

struct Refused {
  const char* name;
  std::string body;
};

class StorageCheckRefuses : public ::testing::TestWithParam<Refused> {};

// Each refused body must give no result at all.
TEST_P(StorageCheckRefuses, Nothing) { EXPECT_FALSE(read_storage_check(GetParam().body)) << GetParam().body; }

// Wraps members in the items object.
std::string items(const std::string& members) { return R"({"items":{)" + members + "}}"; }

// Names are compared exactly, so another list, an extra name beside a valid one, or different case
// all refuse the whole request.
INSTANTIATE_TEST_SUITE_P(
    Requests, StorageCheckRefuses,
    ::testing::Values(
        Refused{"another_key", items(R"("quillon-ai-model":null)")},
        Refused{"another_key_beside_a_list", items(R"("quillon-bookmarks":null,"quillon-bookmarks.unreadable":null)")},
        Refused{"a_key_like_a_list", items(R"("Quillon-Bookmarks":null)")},
        Refused{"no_key", items("")},
        Refused{"no_items", R"({"quillon-bookmarks":null})"},
        Refused{"items_not_an_object", R"({"items":["quillon-bookmarks"]})"},
        Refused{"not_json", "items"},
        Refused{"negative_length", items(R"("quillon-folders":{"length":-1,"sha256":")" + kSha + R"("})")},
        Refused{"length_as_text", items(R"("quillon-folders":{"length":"2","sha256":")" + kSha + R"("})")},
        Refused{"short_digest", items(R"("quillon-folders":{"length":2,"sha256":"abc"})")},
        Refused{"upper_case_digest", items(R"("quillon-folders":{"length":2,"sha256":")" + std::string(64, 'A') + R"("})")},
        Refused{"digest_not_an_object", items(R"("quillon-folders":true)")},
        // Past the size a check takes, even when every name in it is a list's.
        Refused{"larger_than_a_check",
                items(R"("quillon-bookmarks":)" + kDigest + std::string(protocol::kLargestStorageCheckBytes, ' '))}),
    [](const auto& info) { return std::string(info.param.name); });

// The page's own check, at its largest: both lists with the longest length a value can have.
TEST(StorageCheckRequest, TheLargestCheckThePageSendsFits) {
  // 18446744073709551615 is the largest 64-bit unsigned value.
  const std::string digest = R"({"length":18446744073709551615,"sha256":")" + kSha + R"("})";
  const std::string body = items(R"("quillon-bookmarks":)" + digest + R"(,"quillon-folders":)" + digest);
  // Even twice the largest real check stays under the limit, so a real check has room to spare.
  EXPECT_LT(2 * body.size(), protocol::kLargestStorageCheckBytes);
  EXPECT_TRUE(read_storage_check(body));
}

}  // namespace
}  // namespace quillon::shell
