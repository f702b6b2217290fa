#pragma once
// Which proxy a request uses, from the conventional environment variables.

#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace quillon {

using EnvLookup = std::function<std::optional<std::string>(std::string_view name)>;

struct ProxyChoice {
  std::string proxy;     // empty: connect directly
  std::string no_proxy;  // hosts that bypass the proxy, as the variable lists them
};

// The upper-case name of each variable wins over the lower-case one. None applies while
// REQUEST_METHOD is set: under CGI a request header could otherwise choose the proxy.
ProxyChoice choose_proxy(std::string_view scheme, const EnvLookup& env);

// The process environment, as choose_proxy reads it.
std::optional<std::string> process_env(std::string_view name);

}  // namespace quillon
