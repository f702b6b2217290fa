#pragma once
#include <string>
#include <string_view>

namespace quillon::shell {

// 16 bytes from the kernel's random source as 20 Z85 characters; throws FatalError if the
// source cannot be read.
std::string draw_invoke_key();

// Compares in time that does not depend on where the texts differ.
bool invoke_keys_match(std::string_view presented, std::string_view expected);

}  // namespace quillon::shell
