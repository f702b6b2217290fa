// The secret commands against a real keyring that is locked: unlocking it needs a prompt that
// nobody answers (invisible under the virtual display, absent without one), so each call must
// end in a clear rejection instead of waiting for it.

#include <gio/gio.h>
#include <glib/gstdio.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include "answer_log.hpp"
#include "command_names.hpp"
#include "secret_store.hpp"

namespace quillon {
namespace {

using nlohmann::json;

const std::string api_key(names::api_key_secret);
const std::string value = "value-that-must-not-leak";

// A private bus with the system's service files (for the prompter) and a keyring of our own.
class LockableKeyring : public ::testing::Environment {
 public:
  void SetUp() override {
    folder_ = g_dir_make_tmp("quillon-keyring-XXXXXX", nullptr);
    ASSERT_NE(folder_, nullptr);
    const std::string runtime = std::string(folder_) + "/runtime", data = std::string(folder_) + "/data";
    g_mkdir(runtime.c_str(), 0700);
    g_mkdir(data.c_str(), 0700);
    g_setenv("XDG_RUNTIME_DIR", runtime.c_str(), TRUE);
    g_setenv("XDG_DATA_HOME", data.c_str(), TRUE);

    bus_ = g_test_dbus_new(G_TEST_DBUS_NONE);
    g_test_dbus_add_service_dir(bus_, "/usr/share/dbus-1/services");
    g_test_dbus_up(bus_);

    gchar* argv[] = {const_cast<gchar*>("gnome-keyring-daemon"), const_cast<gchar*>("--foreground"),
                     const_cast<gchar*>("--unlock"), const_cast<gchar*>("--components=secrets"), nullptr};
    gint input = -1;
    ASSERT_TRUE(g_spawn_async_with_pipes(nullptr, argv, nullptr,
                                         GSpawnFlags(G_SPAWN_SEARCH_PATH | G_SPAWN_DO_NOT_REAP_CHILD |
                                                     G_SPAWN_STDOUT_TO_DEV_NULL | G_SPAWN_STDERR_TO_DEV_NULL),
                                         nullptr, nullptr, &daemon_, &input, nullptr, nullptr, nullptr));
    const char password[] = "quillon-test";
    ASSERT_EQ(write(input, password, sizeof password - 1), static_cast<ssize_t>(sizeof password - 1));
    close(input);
    ASSERT_TRUE(wait_for_service());
  }

  void TearDown() override {
    if (daemon_ > 0) {
      kill(daemon_, SIGTERM);
      waitpid(daemon_, nullptr, 0);
      g_spawn_close_pid(daemon_);
    }
    g_test_dbus_stop(bus_);  // libsecret keeps its connection; see secret_unreachable_test
    remove_tree(folder_);
    g_free(folder_);
  }

  static bool lock_default_collection() {
    GDBusConnection* bus = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, nullptr);
    GVariant* reply = g_dbus_connection_call_sync(
        bus, "org.freedesktop.secrets", "/org/freedesktop/secrets", "org.freedesktop.Secret.Service", "Lock",
        g_variant_new_parsed("([objectpath '/org/freedesktop/secrets/aliases/default'],)"), nullptr,
        G_DBUS_CALL_FLAGS_NONE, 5000, nullptr, nullptr);
    g_object_unref(bus);
    if (!reply) return false;
    g_variant_unref(reply);
    return true;
  }

 private:
  bool wait_for_service() {
    GDBusConnection* bus = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, nullptr);
    bool owned = false;
    for (int i = 0; i < 100 && !owned; ++i) {
      GVariant* reply = g_dbus_connection_call_sync(
          bus, "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus", "NameHasOwner",
          g_variant_new("(s)", "org.freedesktop.secrets"), G_VARIANT_TYPE("(b)"), G_DBUS_CALL_FLAGS_NONE, 1000,
          nullptr, nullptr);
      if (reply) {
        gboolean has = FALSE;
        g_variant_get(reply, "(b)", &has);
        owned = has;
        g_variant_unref(reply);
      }
      if (!owned) g_usleep(50 * 1000);
    }
    g_object_unref(bus);
    return owned;
  }

  static void remove_tree(const char* path) {
    if (g_file_test(path, G_FILE_TEST_IS_DIR) && !g_file_test(path, G_FILE_TEST_IS_SYMLINK)) {
      if (GDir* dir = g_dir_open(path, 0, nullptr)) {
        while (const char* name = g_dir_read_name(dir)) {
          gchar* child = g_build_filename(path, name, nullptr);
          remove_tree(child);
          g_free(child);
        }
        g_dir_close(dir);
      }
      g_rmdir(path);
    } else {
      g_unlink(path);
    }
  }

  gchar* folder_ = nullptr;
  GTestDBus* bus_ = nullptr;
  GPid daemon_ = 0;
};

std::string operation_of(const std::string& command) {
  return command == names::secret_read ? "read" : "store";
}

TEST(LockedKeyring, CallsNeedingTheUnlockPromptAreRejected) {
  // Unlocked, the keyring works.
  ASSERT_TRUE(testing::call_command(std::string(names::secret_write), json{{"name", api_key}, {"value", value}}).ok);
  ASSERT_TRUE(LockableKeyring::lock_default_collection());

  testing::AnswerLog log;
  EXPECT_TRUE(dispatch_command({std::string(names::secret_write), json{{"name", api_key}, {"value", "new " + value}},
                                log.reply(std::string(names::secret_write))}));
  EXPECT_TRUE(dispatch_command({std::string(names::secret_read), json{{"name", api_key}},
                                log.reply(std::string(names::secret_read))}));
  ASSERT_TRUE(log.wait_for(2, secret_store::call_timeout * 4));
  for (const auto& logged : log.answers()) {
    SCOPED_TRACE(logged.tag);
    EXPECT_FALSE(logged.answer.ok);
    const std::string reason = logged.answer.value.get<std::string>();
    EXPECT_EQ(reason.rfind("could not " + operation_of(logged.tag) + " secret quillon-api-key: ", 0), 0u) << reason;
    EXPECT_EQ(reason.find(value), std::string::npos);
  }
}

}  // namespace
}  // namespace quillon

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  ::testing::AddGlobalTestEnvironment(new quillon::LockableKeyring);
  return RUN_ALL_TESTS();
}
