#pragma once
// The current user's protected secret storage (the Secret Service, via libsecret). Every call
// is bounded: a locked keyring waits on a prompt, and a missing service may never answer.

#include <chrono>
#include <optional>
#include <string>
#include <string_view>

#include "result.hpp"

namespace quillon::secret_store {

inline constexpr std::chrono::seconds call_timeout{5};
// How long a cancelled call may take to wind down before it is abandoned.
inline constexpr std::chrono::milliseconds abandon_grace{1000};
inline constexpr const char* schema_name = "io.tarnwick.quillon.Secret";
inline constexpr const char* name_attribute = "name";

struct Done {};

Result<std::optional<std::string>> lookup(const std::string& name);
Result<Done> store(const std::string& name, const std::string& value);
// Removing an entry that does not exist succeeds.
Result<Done> clear(const std::string& name);

}  // namespace quillon::secret_store
