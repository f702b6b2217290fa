/*
 * Checks fill_slots, which replaces each known {name} in a text with its value in a single pass.
 * Unknown, empty and unclosed slots stay as written, and inserted values are never scanned again.
 */
#include <gtest/gtest.h>

#include <string>

#include "common/text_slots.hpp"

namespace quillon::shell {
namespace {

struct Filled {
  const char* name;
  const char* text;
  const char* expected;
};

class TextSlots : public ::testing::TestWithParam<Filled> {};

TEST_P(TextSlots, FillsEachSlotOnce) {
  // The value of "free" is the literal "{needed}", so it shows up unexpanded wherever {free} is
  // filled.
  EXPECT_EQ(fill_slots(GetParam().text, {{"needed", "1.0 MB"}, {"free", "{needed}"}}), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Texts, TextSlots,
    ::testing::Values(
        Filled{"none", "no slots at all", "no slots at all"},
        Filled{"each_in_its_place", "needs {needed}, has {free}.", "needs 1.0 MB, has {needed}."},
        Filled{"one_slot_twice", "{needed} and {needed}", "1.0 MB and 1.0 MB"},
        Filled{"slot_at_both_ends", "{needed}{needed}", "1.0 MB1.0 MB"},
        Filled{"unknown_slot_kept", "{size} of {needed}", "{size} of 1.0 MB"},
        Filled{"brace_before_a_slot", "{ {needed}", "{ 1.0 MB"},
        Filled{"nested_brace", "{{needed}}", "{1.0 MB}"},
        Filled{"unclosed", "needs {needed", "needs {needed"},
        Filled{"empty_slot", "{}", "{}"}),
    [](const auto& info) { return std::string(info.param.name); });

// "/data/{free}" is inserted as is, even though {free} is filled elsewhere in the same text.
TEST(TextSlots, AValueHoldingASlotIsNotFilledAgain) {
  EXPECT_EQ(fill_slots("in {folder}: {free}", {{"folder", "/data/{free}"}, {"free", "0 bytes"}}),
            "in /data/{free}: 0 bytes");
}

}  // namespace
}  // namespace quillon::shell
