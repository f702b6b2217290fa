#pragma once

#include <string_view>

namespace quillon {

// PEM roots compiled in at build time; fetch_url verifies servers against these alone.
std::string_view ca_bundle();

}  // namespace quillon
