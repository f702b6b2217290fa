#pragma once
// One page-to-native call of the program's own commands, and the handle that answers it.

#include <cstdint>
#include <memory>
#include <string>
#include <type_traits>
#include <utility>
#include <variant>
#include <vector>

#include <nlohmann/json.hpp>

namespace quillon {

// The page sends either a JSON object or raw bytes.
using CommandBytes = std::vector<std::uint8_t>;
using CommandArgs = std::variant<nlohmann::json, CommandBytes>;

struct CommandAnswer {
  bool ok = false;      // false: the page's promise is rejected with `value`
  nlohmann::json value;
};

// Answers one call exactly once. The callback runs on g_main_context_default(), whichever
// thread answered, so the bridge may touch the web view from it.
class CommandReply {
 public:
  template <class F>
    requires(!std::is_same_v<std::remove_cvref_t<F>, CommandReply> &&
             std::is_invocable_v<F&, CommandAnswer&&>)
  explicit CommandReply(F&& on_answer)
      : sink_(std::make_unique<Callback<std::decay_t<F>>>(std::forward<F>(on_answer))) {}

  CommandReply(CommandReply&&) noexcept = default;
  CommandReply& operator=(CommandReply&&) noexcept = default;
  CommandReply(const CommandReply&) = delete;
  CommandReply& operator=(const CommandReply&) = delete;
  ~CommandReply() = default;

  // Each returns false, and does nothing, once the call has been answered.
  bool resolve(nlohmann::json value);
  bool reject(std::string reason);

  bool answered() const { return !sink_; }

  struct Sink {
    virtual ~Sink() = default;
    virtual void deliver(CommandAnswer&& answer) = 0;
  };

 private:
  template <class F>
  struct Callback final : Sink {
    explicit Callback(F f) : fn(std::move(f)) {}
    void deliver(CommandAnswer&& answer) override { fn(std::move(answer)); }
    F fn;
  };

  bool answer(CommandAnswer answer);

  std::unique_ptr<Sink> sink_;
};

struct CommandRequest {
  std::string name;
  CommandArgs args;
  CommandReply reply;
};

}  // namespace quillon
