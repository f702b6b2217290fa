/*
 * Command, argument and secret names are held as constants, so every user of a name compares
 * against one spelling.
 */
#pragma once
// Names shared with the page's native bridge (web/store/host/native-bridge.ts spells the same).

#include <array>
#include <string_view>

namespace quillon::names {

inline constexpr std::string_view fetch_url = "fetch_url";
inline constexpr std::string_view secret_read = "secret_read";
inline constexpr std::string_view secret_write = "secret_write";
inline constexpr std::string_view secret_remove = "secret_remove";

inline constexpr std::string_view arg_url = "url";
inline constexpr std::string_view arg_name = "name";
inline constexpr std::string_view arg_value = "value";

inline constexpr std::string_view api_key_secret = "quillon-api-key";
inline constexpr std::string_view github_token_secret = "quillon-github-token";
// Only these two secret names are listed as accepted, and any other name is absent from this list.
inline constexpr std::array<std::string_view, 2> accepted_secrets = {api_key_secret,
                                                                     github_token_secret};

}  // namespace quillon::names
