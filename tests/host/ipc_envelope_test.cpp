/*
 * Checks parse_ipc_envelope, which reads a page's call as an object with string "cmd" and "key"
 * fields and either JSON "args" or base64 "bytes". It also checks the nesting limit applied before
 * parsing and encode_ipc_reply's ok/value reply shape.
 */
#include <gtest/gtest.h>

#include "bridge/ipc_envelope.hpp"

namespace quillon::shell {
namespace {

TEST(IpcEnvelope, ReadsAJsonCall) {
  auto call = parse_ipc_envelope(R"({"cmd":"fetch_url","key":"k","args":{"url":"http://x/"}})");
  ASSERT_TRUE(call);
  EXPECT_EQ(call->command, "fetch_url");
  EXPECT_EQ(call->key, "k");
  EXPECT_EQ(std::get<nlohmann::json>(call->args), nlohmann::json({{"url", "http://x/"}}));
}

TEST(IpcEnvelope, ReadsABytesCall) {
  // "AAH/" is base64 for the bytes 00 01 FF, which come back as CommandBytes rather than JSON.
  auto call = parse_ipc_envelope(R"({"cmd":"c","key":"k","bytes":"AAH/"})");
  ASSERT_TRUE(call);
  EXPECT_EQ(std::get<CommandBytes>(call->args), (CommandBytes{0x00, 0x01, 0xFF}));
}

// The envelope does not require args to be an object; a command gets the array as given.
TEST(IpcEnvelope, NonObjectArgumentsPassThroughForTheCommandToRefuse) {
  auto call = parse_ipc_envelope(R"({"cmd":"c","key":"k","args":[1]})");
  ASSERT_TRUE(call);
  EXPECT_EQ(std::get<nlohmann::json>(call->args), nlohmann::json::array({1}));
}

TEST(IpcEnvelope, RefusesWhatIsNotAnEnvelope) {
  // Refused: empty, non-object, missing key, non-string cmd, bad base64 and truncated bodies.
  for (const char* body : {"", "null", "[]", R"({"cmd":"c"})", R"({"cmd":1,"key":"k"})",
                           R"({"cmd":"c","key":"k","bytes":"*not base64*"})", "{\"cmd\":"})
    EXPECT_FALSE(parse_ipc_envelope(body)) << body;
}

TEST(IpcEnvelope, RefusesNestingDeeperThanAnyCall) {
  const auto nested = [](std::size_t depth) {
    // The outer envelope object, depth-2 brackets and the inner {} make depth levels in all, so 32
    // passes and 33 fails.
    return R"({"cmd":"c","key":"k","args":)" + std::string(depth - 2, '[') + "{}" +
           std::string(depth - 2, ']') + "}";
  };
  EXPECT_TRUE(parse_ipc_envelope(nested(32)));
  EXPECT_FALSE(parse_ipc_envelope(nested(33)));
  // Brackets inside texts are no nesting, escaped quotes or not.
  const std::string in_text = R"({"cmd":"c","key":"k","args":{"url":"\"[[[)" + std::string(100, '[') + "\"}}";
  EXPECT_TRUE(parse_ipc_envelope(in_text));
  // A body of brackets alone is turned away without being parsed.
  EXPECT_FALSE(nesting_within(std::string(10'000'000, '['), 32));
}

// Both outcomes encode to an object with "ok" and "value", with the value written as a JSON
// string.
TEST(IpcEnvelope, EncodesBothOutcomes) {
  EXPECT_EQ(encode_ipc_reply({true, "text"}), R"({"ok":true,"value":"text"})");
  EXPECT_EQ(encode_ipc_reply({false, "Command x not found"}),
            R"({"ok":false,"value":"Command x not found"})");
}

}  // namespace
}  // namespace quillon::shell
