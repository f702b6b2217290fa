// The dispatcher's name matching, the hand-over of a call to its task, and single answers.

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "answer_log.hpp"
#include "command_names.hpp"
#include "command_table.hpp"

namespace quillon {
namespace {

using testing::AnswerLog;

static_assert(!std::is_copy_constructible_v<CommandRequest>);
static_assert(!std::is_copy_constructible_v<CommandReply>);
static_assert(std::is_nothrow_move_constructible_v<CommandRequest>);

TEST(Dispatcher, KnowsExactlyItsOwnNames) {
  for (auto name : {names::fetch_url, names::secret_read, names::secret_write, names::secret_remove}) {
    const CommandEntry* entry = find_command(program_commands(), name);
    ASSERT_NE(entry, nullptr) << name;
    EXPECT_EQ(entry->name, name);
  }
  EXPECT_EQ(program_commands().size(), 4u);
  for (const auto& entry : program_commands()) EXPECT_NE(entry.name.substr(0, 7), "plugin:");
}

TEST(Dispatcher, DeclinesNearMissesAndLeavesTheReplyUntouched) {
  const std::string near_misses[] = {
      "Fetch_url", "FETCH_URL", "fetch_url ", " fetch_url", "fetch_urls", "fetch_ur", "fetch",
      "", "plugin:fetch_url", "secret_Read", "secret_read\n", std::string("fetch_url\0", 10),
      "plugin:opener|open_url", "secret",
  };
  AnswerLog log;
  for (const auto& name : near_misses) {
    CommandRequest request{name, nlohmann::json::object(), log.reply(name)};
    EXPECT_FALSE(dispatch_command(std::move(request))) << name;
    EXPECT_EQ(request.name, name);  // declined: nothing was moved out
    EXPECT_FALSE(request.reply.answered());
  }
  log.drain();
  EXPECT_TRUE(log.answers().empty());
}

// Records where the task found the request's payload, to show it was moved, not copied.
std::atomic<const void*> seen_payload{nullptr};

void echo_task(CommandRequest request) {
  seen_payload = std::get<CommandBytes>(request.args).data();
  request.reply.resolve(request.name);
}

TEST(Dispatcher, MovesTheRequestIntoItsTaskAndAnswersOnTheMainThread) {
  const CommandEntry table[] = {{"echo", echo_task}};
  AnswerLog log;
  CommandRequest request{"echo", CommandBytes(4096, 7), log.reply("echo")};
  const void* payload = std::get<CommandBytes>(request.args).data();

  ASSERT_TRUE(dispatch_to(table, std::move(request)));
  EXPECT_TRUE(request.reply.answered());  // the handle went with the task

  ASSERT_TRUE(log.wait_for(1));
  log.drain();
  ASSERT_EQ(log.answers().size(), 1u);
  EXPECT_EQ(seen_payload.load(), payload);
  EXPECT_EQ(log.answers()[0].answer.value, "echo");
  EXPECT_EQ(log.answers()[0].thread, std::this_thread::get_id());
}

TEST(CommandReply, AnswersOnceWhicheverWayIsTriedSecond) {
  AnswerLog log;
  CommandReply reply = log.reply("once");
  std::thread worker([&] {
    EXPECT_TRUE(reply.resolve("first"));
    EXPECT_FALSE(reply.reject("second"));
    EXPECT_FALSE(reply.resolve("third"));
  });
  worker.join();
  EXPECT_TRUE(reply.answered());
  ASSERT_TRUE(log.wait_for(1));
  log.drain();
  ASSERT_EQ(log.answers().size(), 1u);
  EXPECT_TRUE(log.answers()[0].answer.ok);
  EXPECT_EQ(log.answers()[0].answer.value, "first");
  EXPECT_EQ(log.answers()[0].thread, std::this_thread::get_id());
}

TEST(CommandReply, MovedHandleAnswersForTheOriginal) {
  AnswerLog log;
  CommandReply original = log.reply("moved");
  CommandReply moved = std::move(original);
  EXPECT_TRUE(original.answered());
  EXPECT_FALSE(original.reject("ignored"));
  EXPECT_TRUE(moved.reject("reason"));
  ASSERT_TRUE(log.wait_for(1));
  log.drain();
  ASSERT_EQ(log.answers().size(), 1u);
  EXPECT_FALSE(log.answers()[0].answer.ok);
  EXPECT_EQ(log.answers()[0].answer.value, "reason");
}

// Every command answers a malformed call exactly once, without touching the network or storage.
TEST(Dispatcher, EachCommandAnswersABadCallOnce) {
  AnswerLog log;
  for (const auto& entry : program_commands()) {
    CommandRequest request{std::string(entry.name), CommandBytes{}, log.reply(std::string(entry.name))};
    ASSERT_TRUE(dispatch_command(std::move(request)));
  }
  ASSERT_TRUE(log.wait_for(program_commands().size()));
  log.drain();
  ASSERT_EQ(log.answers().size(), program_commands().size());
  for (const auto& logged : log.answers()) {
    EXPECT_FALSE(logged.answer.ok);
    std::string key = logged.tag == names::fetch_url ? "url" : "name";
    EXPECT_EQ(logged.answer.value, "invalid args `" + key + "` for command `" + logged.tag + "`: command " +
                                       logged.tag + " expected a value for key " + key +
                                       " but the IPC call used a bytes payload");
  }
}

// A burst larger than the pool waits in its queue: never more tasks at once than the limit.
std::atomic<unsigned> running{0}, peak{0}, started{0};
std::atomic<bool> gate_open{false};

void blocking_task(CommandRequest request) {
  const unsigned now = ++running;
  for (unsigned seen = peak; now > seen && !peak.compare_exchange_weak(seen, now);) {
  }
  ++started;
  while (!gate_open) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  --running;
  request.reply.resolve(nullptr);
}

TEST(Dispatcher, ABurstQueuesBehindABoundedPool) {
  const CommandEntry table[] = {{"block", blocking_task, Lane::network}};
  const unsigned limit = worker_limit();
  ASSERT_GE(limit, 4u);
  const unsigned burst = 3 * limit;
  AnswerLog log;
  for (unsigned i = 0; i < burst; ++i)
    ASSERT_TRUE(dispatch_to(table, CommandRequest{"block", nlohmann::json::object(), log.reply("block")}));
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  while (started < limit && std::chrono::steady_clock::now() < deadline)
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  EXPECT_EQ(started.load(), limit);
  gate_open = true;
  ASSERT_TRUE(log.wait_for(burst, std::chrono::seconds(120)));
  EXPECT_EQ(started.load(), burst);
  EXPECT_LE(peak.load(), limit);
}

void answer_at_once(CommandRequest request) { request.reply.resolve("answered"); }

// A full network lane with more waiting behind it holds up nothing of the local lane.
TEST(Dispatcher, LocalCommandsNeverWaitBehindTheNetworkLane) {
  static std::atomic<bool> release{false};
  const CommandEntry table[] = {
      {"slow_fetch", [](CommandRequest request) {
         while (!release) std::this_thread::sleep_for(std::chrono::milliseconds(1));
         request.reply.resolve(nullptr);
       }, Lane::network},
      {"secret", answer_at_once},
  };
  EXPECT_EQ(find_command(program_commands(), names::fetch_url)->lane, Lane::network);
  for (auto name : {names::secret_read, names::secret_write, names::secret_remove})
    EXPECT_EQ(find_command(program_commands(), name)->lane, Lane::local) << name;
  AnswerLog slow;
  const unsigned fetches = 4 * worker_limit();
  for (unsigned i = 0; i < fetches; ++i)
    ASSERT_TRUE(dispatch_to(table, CommandRequest{"slow_fetch", nlohmann::json::object(), slow.reply("fetch")}));
  AnswerLog quick;
  ASSERT_TRUE(dispatch_to(table, CommandRequest{"secret", nlohmann::json::object(), quick.reply("secret")}));
  EXPECT_TRUE(quick.wait_for(1, std::chrono::seconds(30)));
  EXPECT_TRUE(slow.answers().empty());
  release = true;
  EXPECT_TRUE(slow.wait_for(fetches, std::chrono::seconds(120)));
}

}  // namespace
}  // namespace quillon
