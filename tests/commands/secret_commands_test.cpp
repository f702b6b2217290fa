// The secret storage commands against the real keyring of the test session.

#include <gtest/gtest.h>

#include "answer_log.hpp"
#include "command_names.hpp"
#include "secret_store.hpp"

namespace quillon {
namespace {

using nlohmann::json;
using testing::call_command;

const std::string api_key(names::api_key_secret);
const std::string token(names::github_token_secret);

CommandAnswer read_secret(const std::string& name) {
  return call_command(std::string(names::secret_read), json{{"name", name}});
}
CommandAnswer write_secret(const std::string& name, const std::string& value) {
  return call_command(std::string(names::secret_write), json{{"name", name}, {"value", value}});
}
CommandAnswer remove_secret(const std::string& name) {
  return call_command(std::string(names::secret_remove), json{{"name", name}});
}

void expect_value(const CommandAnswer& answer, const json& value) {
  EXPECT_TRUE(answer.ok) << answer.value;
  EXPECT_EQ(answer.value, value);
}

class SecretCommands : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const auto& name : {api_key, token}) expect_value(remove_secret(name), nullptr);
  }
  void TearDown() override { SetUp(); }
};

TEST_F(SecretCommands, RoundTripKeepsEveryCharacter) {
  const std::string values[] = {"sk-plain-ascii-0123", "Schlüssel ✓ 鍵 🔑 \"quoted\" \\ back", "", "line\nbreak\ttab",
                                std::string("nul\0inside", 11)};
  for (const auto& value : values) {
    expect_value(write_secret(api_key, value), nullptr);
    expect_value(read_secret(api_key), value);
  }
}

TEST_F(SecretCommands, NeverWrittenReadsNullAndSecondWriteWins) {
  expect_value(read_secret(token), nullptr);
  expect_value(write_secret(token, "first-token"), nullptr);
  expect_value(write_secret(token, "second-token"), nullptr);
  expect_value(read_secret(token), "second-token");
  expect_value(read_secret(api_key), nullptr);  // the other name is its own entry
}

TEST_F(SecretCommands, RemovingTwiceSucceedsAndLeavesNothing) {
  expect_value(write_secret(api_key, "to-be-removed"), nullptr);
  expect_value(remove_secret(api_key), nullptr);
  expect_value(remove_secret(api_key), nullptr);
  expect_value(read_secret(api_key), nullptr);
}

TEST_F(SecretCommands, RefusesNamesThatAreNotExactlyOneOfTheTwo) {
  const std::string refused[] = {"quillon-api-key ", " quillon-api-key", "QUILLON-API-KEY", "Quillon-Github-Token",
                                 "quillon-api", "quillon-api-keys", "", "quillon-api-key\n"};
  for (const auto& name : refused) {
    SCOPED_TRACE(name);
    const std::string reason = "secret name " + json(name).dump() + " is not accepted";
    for (const auto& answer : {write_secret(name, "must-not-land"), read_secret(name), remove_secret(name)}) {
      EXPECT_FALSE(answer.ok);
      EXPECT_EQ(answer.value, reason);
    }
    auto stored = secret_store::lookup(name);
    ASSERT_TRUE(stored.ok()) << stored.error();
    EXPECT_FALSE(stored.value().has_value());
  }
}

TEST_F(SecretCommands, ArgumentFailuresNameTheArgumentAndNeverTheValue) {
  struct Case {
    std::string command;
    json args;
    std::string reason;
  };
  const Case cases[] = {
      {"secret_read", json::object(), "invalid args `name` for command `secret_read`: command secret_read missing required key name"},
      {"secret_remove", json{{"name", nullptr}}, "invalid args `name` for command `secret_remove`: invalid type: null, expected a string"},
      {"secret_write", json{{"name", api_key}}, "invalid args `value` for command `secret_write`: command secret_write missing required key value"},
      {"secret_write", json{{"name", api_key}, {"value", 271828}}, "invalid args `value` for command `secret_write`: invalid type: integer, expected a string"},
      {"secret_write", json{{"name", api_key}, {"value", true}}, "invalid args `value` for command `secret_write`: invalid type: boolean, expected a string"},
      {"secret_write", json{{"name", 7}, {"value", "x"}}, "invalid args `name` for command `secret_write`: invalid type: integer `7`, expected a string"},
  };
  for (const auto& c : cases) {
    CommandAnswer answer = call_command(c.command, c.args);
    EXPECT_FALSE(answer.ok);
    EXPECT_EQ(answer.value, c.reason);
  }
  expect_value(read_secret(api_key), nullptr);
}

}  // namespace
}  // namespace quillon
