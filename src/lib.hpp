#pragma once
// The program's library: the start-up routine and the fetch_url command.

#include "command.hpp"

namespace quillon {

// Task body of `fetch_url`: runs on a worker thread and answers through request.reply.
void fetch_url(CommandRequest request);

}  // namespace quillon
