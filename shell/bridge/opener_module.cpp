/*
 * The "opener" module: open_url reads `url` and optional `with`, has the checker's scope decide
 * whether the address may leave the program, and then hands it to GIO's default handler
 * asynchronously, settling the reply in the completion callback.
 */
#include "bridge/opener_module.hpp"

#include <gio/gio.h>

#include "bridge/page_scripts.hpp"
#include "command_args.hpp"
#include "common/gobject_ptr.hpp"

namespace quillon::shell {

namespace {
// An absent or null `with` is none; any other non-text is the caller's mistake.
Result<std::optional<std::string>> optional_text_arg(const CommandArgs& args,
                                                     std::string_view command,
                                                     std::string_view key) {
  // Args that are bytes or a non-object count as no `with` rather than as an error.
  const auto* object = std::get_if<nlohmann::json>(&args);
  if (!object || !object->is_object()) return std::optional<std::string>{};
  auto it = object->find(key);
  if (it == object->end() || it->is_null()) return std::optional<std::string>{};
  if (it->is_string()) return std::optional<std::string>(it->get<std::string>());
  return fail("invalid args `" + std::string(key) + "` for command `" + std::string(command) +
              "`: " + type_mismatch(*it, EchoValue::yes));
}

// Owns the heap copy of the reply made in handle; resolves with null on success, or rejects with
// GIO's error message.
void on_launched(GObject*, GAsyncResult* result, gpointer data) {
  std::unique_ptr<CommandReply> reply(static_cast<CommandReply*>(data));
  GError* raw = nullptr;
  if (g_app_info_launch_default_for_uri_finish(result, &raw)) {
    reply->resolve(nullptr);
    return;
  }
  GErrorPtr error(raw);
  reply->reject(error->message);
}

class OpenerModule final : public Module {
 public:
  // The click script is carried only when clicks are to be intercepted; otherwise init_script
  // stays empty.
  explicit OpenerModule(bool intercept_clicks)
      : name_(kOpenerModuleName),
        script_(intercept_clicks ? std::optional<std::string>(click_script()) : std::nullopt) {}

  const std::string& name() const override { return name_; }
  const std::optional<std::string>& init_script() const override { return script_; }

  // Every other command is declined; argument errors are answered here and return true, so the
  // bridge adds no "not found".
  bool handle(ModuleCall& call) override {
    if (call.command != "open_url") return false;
    Result<std::string> url = read_text_arg(call.args, call.command, "url");
    if (!url) {
      call.reply.reject(url.error());
      return true;
    }
    Result<std::optional<std::string>> with = optional_text_arg(call.args, call.command, "with");
    if (!with) {
      call.reply.reject(with.error());
      return true;
    }
    // Only addresses the scope admits leave the program; the rest would let a page launch
    // arbitrary handlers (file:, custom schemes).
    if (auto refusal = call.checker->check_open_url(call.verdict, url.value(), with.value())) {
      call.reply.reject(*refusal);
      return true;
    }
    // GIO picks the desktop's handler for the scheme; no shell ever sees the address.
    g_app_info_launch_default_for_uri_async(url.value().c_str(), nullptr, nullptr, on_launched,
                                            new CommandReply(std::move(call.reply)));
    return true;
  }

 private:
  std::string name_;
  std::optional<std::string> script_;
};
}  // namespace

std::unique_ptr<Module> make_opener_module(bool intercept_clicks) {
  return std::make_unique<OpenerModule>(intercept_clicks);
}

}  // namespace quillon::shell
