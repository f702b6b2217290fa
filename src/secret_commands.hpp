#pragma once
// Task bodies of the secret storage commands; each answers through request.reply.

#include "command.hpp"

namespace quillon {

void secret_read(CommandRequest request);
void secret_write(CommandRequest request);
void secret_remove(CommandRequest request);

}  // namespace quillon
