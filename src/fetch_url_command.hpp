#pragma once
#include "command.hpp"

namespace quillon {

// Task body of `fetch_url`: runs on a worker thread and answers through request.reply.
void fetch_url(CommandRequest request);

}  // namespace quillon
