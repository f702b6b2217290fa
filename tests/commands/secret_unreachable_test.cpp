// The secret commands on a private bus of their own, where the secret service is missing or
// never answers: each call must end in a clear rejection, never hang.

#include <gio/gio.h>
#include <gtest/gtest.h>

#include <atomic>

#include "answer_log.hpp"
#include "command_names.hpp"
#include "secret_store.hpp"

namespace quillon {
namespace {

using nlohmann::json;
using testing::AnswerLog;

constexpr const char* secret_service_name = "org.freedesktop.secrets";
const std::string api_key(names::api_key_secret);
const std::string value = "s3cr3t-that-must-not-leak";

// A bus with no service files, so nothing can be started on demand.
class PrivateBus : public ::testing::Environment {
 public:
  void SetUp() override {
    bus_ = g_test_dbus_new(G_TEST_DBUS_NONE);
    g_test_dbus_up(bus_);
  }
  void TearDown() override {
    // Not g_test_dbus_down: libsecret keeps its connection for the life of the process.
    // Nor the last unref, which would wait for that connection in the same way.
    g_test_dbus_stop(bus_);
  }
  static const char* address() { return g_test_dbus_get_bus_address(bus_); }

 private:
  static inline GTestDBus* bus_ = nullptr;
};

// Owns the secret service's name and swallows every call addressed to it, never replying.
class SilentSecretService {
 public:
  SilentSecretService() {
    connection_ = g_dbus_connection_new_for_address_sync(
        PrivateBus::address(),
        GDBusConnectionFlags(G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT |
                             G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION),
        nullptr, nullptr, nullptr);
    EXPECT_NE(connection_, nullptr);
    filter_ = g_dbus_connection_add_filter(connection_, on_message, this, nullptr);
    GVariant* reply = g_dbus_connection_call_sync(
        connection_, "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus", "RequestName",
        g_variant_new("(su)", secret_service_name, 0u), G_VARIANT_TYPE("(u)"), G_DBUS_CALL_FLAGS_NONE, 5000,
        nullptr, nullptr);
    EXPECT_NE(reply, nullptr);
    if (reply) g_variant_unref(reply);
  }
  ~SilentSecretService() {
    g_dbus_connection_close_sync(connection_, nullptr, nullptr);
    g_dbus_connection_remove_filter(connection_, filter_);
    g_object_unref(connection_);
  }
  int calls_swallowed() const { return swallowed_; }

 private:
  static GDBusMessage* on_message(GDBusConnection*, GDBusMessage* message, gboolean incoming, gpointer self) {
    if (incoming && g_dbus_message_get_message_type(message) == G_DBUS_MESSAGE_TYPE_METHOD_CALL) {
      ++static_cast<SilentSecretService*>(self)->swallowed_;
      g_object_unref(message);
      return nullptr;
    }
    return message;
  }

  GDBusConnection* connection_ = nullptr;
  guint filter_ = 0;
  std::atomic<int> swallowed_{0};
};

std::vector<testing::LoggedAnswer> run_all_three() {
  AnswerLog log;
  const std::pair<std::string_view, json> calls[] = {
      {names::secret_read, json{{"name", api_key}}},
      {names::secret_write, json{{"name", api_key}, {"value", value}}},
      {names::secret_remove, json{{"name", api_key}}},
  };
  for (const auto& [name, args] : calls) {
    EXPECT_TRUE(dispatch_command({std::string(name), args, log.reply(std::string(name))}));
  }
  // Generous bound: the storage limit is a few seconds, the three calls run side by side.
  EXPECT_TRUE(log.wait_for(3, secret_store::call_timeout * 3));
  log.drain();
  return log.answers();
}

std::string operation_of(const std::string& command) {
  return command == names::secret_read ? "read" : command == names::secret_write ? "store" : "remove";
}

TEST(SecretStorageUnreachable, MissingServiceIsAClearRejection) {
  auto answers = run_all_three();
  ASSERT_EQ(answers.size(), 3u);
  for (const auto& logged : answers) {
    SCOPED_TRACE(logged.tag);
    EXPECT_FALSE(logged.answer.ok);
    const std::string reason = logged.answer.value.get<std::string>();
    EXPECT_EQ(reason.rfind("could not " + operation_of(logged.tag) + " secret quillon-api-key: ", 0), 0u) << reason;
    EXPECT_EQ(reason.find(value), std::string::npos);
  }
}

TEST(SecretStorageUnreachable, ServiceThatNeverAnswersIsCutOff) {
  SilentSecretService silent;
  auto answers = run_all_three();
  ASSERT_EQ(answers.size(), 3u);
  EXPECT_GE(silent.calls_swallowed(), 1);  // the calls really reached the silent owner
  const std::string timeout_reason =
      "the secret storage did not answer within " + std::to_string(secret_store::call_timeout.count()) + " seconds";
  for (const auto& logged : answers) {
    SCOPED_TRACE(logged.tag);
    EXPECT_FALSE(logged.answer.ok);
    EXPECT_EQ(logged.answer.value,
              "could not " + operation_of(logged.tag) + " secret quillon-api-key: " + timeout_reason);
  }
}

}  // namespace
}  // namespace quillon

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  // Before any test touches the bus, so this process never sees the session's keyring.
  ::testing::AddGlobalTestEnvironment(new quillon::PrivateBus);
  return RUN_ALL_TESTS();
}
