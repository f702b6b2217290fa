#include "answer_log.hpp"

#include <glib.h>
#include <gtest/gtest.h>

namespace quillon::testing {
namespace {

gboolean on_tick(gpointer) { return G_SOURCE_CONTINUE; }

}  // namespace

CommandReply AnswerLog::reply(std::string tag) {
  return CommandReply([answers = answers_, tag = std::move(tag)](CommandAnswer&& answer) {
    answers->push_back({tag, std::move(answer), std::this_thread::get_id()});
  });
}

bool AnswerLog::wait_for(std::size_t count, std::chrono::seconds bound) {
  const auto deadline = std::chrono::steady_clock::now() + bound;
  // A periodic wake-up keeps the blocking iteration from outliving the bound.
  guint tick = g_timeout_add(50, on_tick, nullptr);
  while (answers_->size() < count && std::chrono::steady_clock::now() < deadline)
    g_main_context_iteration(nullptr, TRUE);
  g_source_remove(tick);
  return answers_->size() >= count;
}

void AnswerLog::drain() {
  while (g_main_context_iteration(nullptr, FALSE)) {
  }
}

CommandAnswer call_command(std::string name, CommandArgs args, std::chrono::seconds bound) {
  AnswerLog log;
  CommandRequest request{name, std::move(args), log.reply(name)};
  if (!dispatch_command(std::move(request))) {
    ADD_FAILURE() << "declined: " << name;
    return {};
  }
  if (!log.wait_for(1, bound)) {
    ADD_FAILURE() << "no answer within " << bound.count() << " s: " << name;
    return {};
  }
  log.drain();
  EXPECT_EQ(log.answers().size(), 1u) << name << " answered more than once";
  return log.answers().front().answer;
}

nlohmann::json rejected(std::string reason) { return nlohmann::json(std::move(reason)); }

}  // namespace quillon::testing
