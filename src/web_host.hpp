#pragma once
// The host of a web address: domains to their ASCII form, IPv4 and IPv6 in canonical text.

#include <optional>
#include <string>
#include <string_view>

namespace quillon {

// nullopt when `input` is no valid host; `opaque` for schemes browsers know nothing about.
std::optional<std::string> parse_host(std::string_view input, bool opaque);

}  // namespace quillon
