/*
 * Task bodies for reading, writing and removing named secrets. Each reads its arguments, rejects a
 * name missing from names::accepted_secrets, calls secret_store and answers through request.reply.
 */
#include "secret_commands.hpp"

#include <algorithm>

#include "command_args.hpp"
#include "command_names.hpp"
#include "secret_store.hpp"

namespace quillon {
namespace {

// Exact, case-sensitive match against the list.
bool accepted(const std::string& name) {
  return std::find(names::accepted_secrets.begin(), names::accepted_secrets.end(), name) !=
         names::accepted_secrets.end();
}

// A name of a, tab, b gives: secret name "a\tb" is not accepted; invalid UTF-8 bytes are replaced
// instead of throwing.
std::string refusal(const std::string& name) {
  // Quoted as JSON so blanks and control characters in a refused name stay visible.
  return "secret name " + nlohmann::json(name).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) +
         " is not accepted";
}

// The name argument, or nullopt once the call has been rejected for it.
std::optional<std::string> read_name(CommandRequest& request, std::string_view command) {
  Result<std::string> name = read_text_arg(request.args, command, names::arg_name);
  if (!name) {
    request.reply.reject(name.error());
    return std::nullopt;
  }
  return std::move(name).value();
}

template <class T>
void answer(CommandReply& reply, const Result<T>& result, nlohmann::json value) {
  if (result) reply.resolve(std::move(value));
  else reply.reject(result.error());
}

}  // namespace

void secret_read(CommandRequest request) {
  auto name = read_name(request, names::secret_read);
  if (!name) return;
  if (!accepted(*name)) {
    request.reply.reject(refusal(*name));
    return;
  }
  auto found = secret_store::lookup(*name);
  if (!found) {
    request.reply.reject(found.error());
    return;
  }
  // A missing entry resolves to JSON null, a stored one to its text.
  request.reply.resolve(found.value() ? nlohmann::json(*found.value()) : nlohmann::json(nullptr));
}

void secret_write(CommandRequest request) {
  auto name = read_name(request, names::secret_write);
  if (!name) return;
  // A mistyped value is never quoted back: it may be the secret itself.
  Result<std::string> value = read_text_arg(request.args, names::secret_write, names::arg_value, EchoValue::no);
  if (!value) {
    request.reply.reject(value.error());
    return;
  }
  if (!accepted(*name)) {
    request.reply.reject(refusal(*name));
    return;
  }
  answer(request.reply, secret_store::store(*name, value.value()), nullptr);
}

void secret_remove(CommandRequest request) {
  auto name = read_name(request, names::secret_remove);
  if (!name) return;
  if (!accepted(*name)) {
    request.reply.reject(refusal(*name));
    return;
  }
  answer(request.reply, secret_store::clear(*name), nullptr);
}

}  // namespace quillon
