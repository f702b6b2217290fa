/*
 * Checks Z85 encoding of byte arrays and the invoke key built from it. Encoding needs a multiple
 * of four bytes, and each key is 20 characters from the 85-symbol alphabet that differ between
 * draws. Keys match only when equal in full.
 */
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <set>

#include "bridge/invoke_key.hpp"
#include "bridge/z85.hpp"

namespace quillon::shell {
namespace {

// Eight bytes give ten characters: five symbols for each four bytes.
TEST(Z85, EncodesThePublishedTestVector) {
  const std::array<std::uint8_t, 8> bytes{0x86, 0x4F, 0xD2, 0x6F, 0xB5, 0x59, 0xF7, 0x5B};
  EXPECT_EQ(z85_encode(bytes), "HelloWorld");
}

TEST(Z85, EdgesOfTheAlphabet) {
  EXPECT_EQ(z85_encode(std::array<std::uint8_t, 4>{0, 0, 0, 0}), "00000");
  // All-zero bytes map to the first symbol repeated; all-ones give the largest value's symbols.
  EXPECT_EQ(z85_encode(std::array<std::uint8_t, 4>{0xFF, 0xFF, 0xFF, 0xFF}), "%nSc0");
}

TEST(Z85, RefusesALengthThatIsNotAMultipleOfFour) {
  // Three bytes are not a whole group, so nothing is encoded.
  EXPECT_EQ(z85_encode(std::array<std::uint8_t, 3>{1, 2, 3}), std::nullopt);
}

// Twenty characters are four five-symbol groups, which is 16 encoded bytes; eight draws must all
// differ.
TEST(InvokeKey, TwentyZ85CharactersDrawnAfreshEachTime) {
  std::set<std::string> keys;
  for (int i = 0; i < 8; ++i) {
    std::string key = draw_invoke_key();
    EXPECT_EQ(key.size(), 20u);
    EXPECT_EQ(key.find_first_not_of("0123456789abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ"
                                    ".-:+=^!/*?&<>()[]{}@%$#"),
              std::string::npos);
    keys.insert(key);
  }
  EXPECT_EQ(keys.size(), 8u);
}

TEST(InvokeKey, MatchesOnlyTheWholeKey) {
  EXPECT_TRUE(invoke_keys_match("abcde", "abcde"));
  EXPECT_FALSE(invoke_keys_match("abcdE", "abcde"));
  EXPECT_FALSE(invoke_keys_match("abcd", "abcde"));
  // A prefix and an empty key both fail; only the whole key matches.
  EXPECT_FALSE(invoke_keys_match("", "abcde"));
}

}  // namespace
}  // namespace quillon::shell
