#pragma once
// Collects command answers as the main context delivers them, with bounded waits.

#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "dispatcher.hpp"

namespace quillon::testing {

struct LoggedAnswer {
  std::string tag;
  CommandAnswer answer;
  std::thread::id thread;
};

class AnswerLog {
 public:
  CommandReply reply(std::string tag);
  // Runs the default main context until `count` answers came or `bound` passed.
  bool wait_for(std::size_t count, std::chrono::seconds bound = std::chrono::seconds(30));
  // Lets already queued deliveries run, so a second answer would show up.
  void drain();

  const std::vector<LoggedAnswer>& answers() const { return *answers_; }

 private:
  // Shared with the replies, so a late answer after a failed wait lands somewhere valid.
  std::shared_ptr<std::vector<LoggedAnswer>> answers_ = std::make_shared<std::vector<LoggedAnswer>>();
};

// Dispatches one call of the program's commands and waits for its single answer.
CommandAnswer call_command(std::string name, CommandArgs args,
                           std::chrono::seconds bound = std::chrono::seconds(30));

nlohmann::json rejected(std::string reason);

}  // namespace quillon::testing
