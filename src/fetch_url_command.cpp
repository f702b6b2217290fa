/*
 * Answers `fetch_url` with the text fetched from the address in the url argument, or rejects with
 * the argument's or the fetch's failure text.
 */
#include "fetch_url_command.hpp"

#include "command_args.hpp"
#include "command_names.hpp"
#include "http_fetch.hpp"

namespace quillon {

void fetch_url(CommandRequest request) {
  Result<std::string> url = read_text_arg(request.args, names::fetch_url, names::arg_url);
  if (!url) {
    request.reply.reject(url.error());
    return;
  }
  Result<std::string> body = http::fetch_text(url.value());
  if (body) request.reply.resolve(std::move(body).value());
  else request.reply.reject(body.error());
}

}  // namespace quillon
