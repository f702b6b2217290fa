#pragma once

#include <string>
#include <string_view>

namespace quillon {

// Bytes as UTF-8 text: each maximal invalid sequence becomes one U+FFFD, as browsers decode.
// A leading byte-order mark is kept.
std::string decode_utf8_lossy(std::string_view bytes);

}  // namespace quillon
