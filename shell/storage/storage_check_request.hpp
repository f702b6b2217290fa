#pragma once
#include <optional>
#include <string_view>

#include "storage/stored_items.hpp"

namespace quillon::shell {

// What a storage check asks, from its body as sent: `{"items": {key: {length, sha256} | null}}`,
// naming one or both of the library's lists, within the size a check takes. Nothing for anything
// else: a larger body, another key, a digest of another form.
std::optional<ExpectedItems> read_storage_check(std::string_view body);

}  // namespace quillon::shell
