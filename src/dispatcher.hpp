#pragma once
// The program's own commands, as the shell reaches them.

#include "command.hpp"

namespace quillon {

// Called on the main thread for each own-command call from the app origin. True: the call was
// moved into a worker task that answers it later. False: declined and left untouched, so the
// caller answers "Command <name> not found" through the reply it still holds.
bool dispatch_command(CommandRequest&& request);

}  // namespace quillon
