#pragma once
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "storage/held_folder.hpp"

namespace quillon::shell {

// What SQLite's own integrity check finds wrong with the database at `path`; nothing when it
// is sound, missing, or cannot be looked at now (busy, unreadable): only a verdict of damage
// counts, so a file is never set aside on a guess. Reads only; the file is left as it was. A
// symbolic link is not followed and never found damaged.
std::optional<std::string> sqlite_damage(const std::string& path);

// Where a damaged database at `path` is kept: beside it, under a name that says so and when.
// `taken` answers whether a name is in use already.
std::string damaged_copy_name(const std::string& path, const std::string& stamp,
                              const std::function<bool(const std::string&)>& taken);

// Moves the damaged database `name` in `folder`, with its write-ahead log, out of the engine's
// way and within the folder; answers where it went, or nothing when the file is sound or could
// not be moved (the engine then takes it as is).
std::optional<std::string> set_aside_if_damaged(const HeldFolder& folder, std::string_view name,
                                                std::string* damage = nullptr);

}  // namespace quillon::shell
