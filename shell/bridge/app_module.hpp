#pragma once
#include <memory>
#include <string_view>

#include "bridge/module.hpp"
#include "config/context.hpp"

namespace quillon::shell {

inline constexpr std::string_view kAppModuleName = "app";

// The shell's built-in app module: answers the page's name, version, identifier and
// shell-version queries from the context. Its other granted commands are left to "not found".
std::unique_ptr<Module> make_app_module(const config::Context& context);

}  // namespace quillon::shell
