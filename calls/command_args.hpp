#pragma once
// Reading one text argument of a command, with the failure texts the page expects.

#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "command.hpp"
#include "result.hpp"

namespace quillon {

// Whether a wrong-typed value may be quoted in the failure text (never for a secret's value).
enum class EchoValue { yes, no };

Result<std::string> read_text_arg(const CommandArgs& args, std::string_view command,
                                  std::string_view key, EchoValue echo = EchoValue::yes);

// "invalid type: <what was found>, expected a string"
std::string type_mismatch(const nlohmann::json& found, EchoValue echo);

}  // namespace quillon
