/*
 * Picks one request's proxy from the environment, read through an injectable lookup.
 */
#include "proxy_settings.hpp"

#include <cstdlib>

namespace quillon {
namespace {

// An empty value counts as unset, so the lower-case name is tried next.
std::optional<std::string> first_set(const EnvLookup& env, std::string_view upper, std::string_view lower) {
  for (auto name : {upper, lower}) {
    auto value = env(name);
    if (value && !value->empty()) return value;
  }
  return std::nullopt;
}

}  // namespace

ProxyChoice choose_proxy(std::string_view scheme, const EnvLookup& env) {
  // Any REQUEST_METHOD value, even an empty one, means a direct connection.
  if (env("REQUEST_METHOD")) return {};
  std::optional<std::string> proxy;
  if (scheme == "http") proxy = first_set(env, "HTTP_PROXY", "http_proxy");
  else if (scheme == "https") proxy = first_set(env, "HTTPS_PROXY", "https_proxy");
  // Schemes other than http and https go straight to ALL_PROXY; NO_PROXY is read only once a proxy
  // applies.
  if (!proxy) proxy = first_set(env, "ALL_PROXY", "all_proxy");
  if (!proxy) return {};
  return {*proxy, first_set(env, "NO_PROXY", "no_proxy").value_or("")};
}

std::optional<std::string> process_env(std::string_view name) {
  const char* value = std::getenv(std::string(name).c_str());
  if (!value) return std::nullopt;
  return std::string(value);
}

}  // namespace quillon
