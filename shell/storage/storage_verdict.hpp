#pragma once
#include <cstdint>
#include <optional>
#include <string>

#include "storage/stored_items.hpp"

namespace quillon::shell {

// The answer to a storage check once there is one: "" when the engine's file holds what the page
// expects, "full" or "unwritable" when the data folder cannot take the write, "unkept" when the
// check's time (a monotonic deadline, in microseconds) is up. Nothing while the engine may still
// write it. Reads the disk: run off the main thread.
std::optional<std::string> storage_verdict(const std::string& data_folder, const ExpectedItems& expected,
                                           std::int64_t deadline_us);

}  // namespace quillon::shell
