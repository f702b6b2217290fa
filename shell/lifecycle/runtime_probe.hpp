#pragma once
#include <functional>
#include <optional>
#include <string>

namespace quillon::shell {

// The version of the installed web view runtime, or nothing when it is missing.
using RuntimeProbe = std::function<std::optional<std::string>()>;

// Looks for the engine's helper processes, without which no web view can start.
std::optional<std::string> probe_installed_runtime();

}  // namespace quillon::shell
