#pragma once
// One GET of a web address with a fixed browser identity, answered as UTF-8 text.

#include <chrono>
#include <cstddef>
#include <string>
#include <string_view>

#include "proxy_settings.hpp"
#include "result.hpp"

namespace quillon::http {

inline constexpr std::string_view user_agent =
    "Mozilla/5.0 (Windows NT 10.0; Win64; x64) AppleWebKit/537.36 (KHTML, like Gecko) "
    "Chrome/120.0.0.0 Safari/537.36";
inline constexpr std::string_view accept = "*/*";
inline constexpr int max_redirects = 10;
// One deadline for resolution, connecting, TLS, every redirect, the head and the whole body.
inline constexpr std::chrono::seconds time_limit{10};

inline constexpr std::string_view builder_error = "builder error";
inline constexpr std::string_view send_error = "error sending request";
inline constexpr std::string_view redirect_error = "error following redirect";
inline constexpr std::string_view body_error = "error decoding response body";
inline constexpr std::string_view body_limit_error = "error reading response body larger than 16 MiB";
// Far above a web page's markup; a body past it is cut off as it arrives, never held whole.
inline constexpr std::size_t body_limit = 16u * 1024 * 1024;

// Failure texts never carry the cause, only the kind and, where there is one, the address.
// A fresh client per call: nothing (connections, cookies) outlives it.
Result<std::string> fetch_text(std::string_view url, const EnvLookup& env = process_env);

}  // namespace quillon::http
