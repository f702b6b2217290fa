#pragma once
#include <memory>

#include "bridge/module.hpp"

namespace quillon::shell {

inline constexpr std::string_view kOpenerModuleName = "opener";

// The link-opening module: open_url hands allowed addresses to the desktop's default handler.
// With `intercept_clicks` it carries the click script for every page.
std::unique_ptr<Module> make_opener_module(bool intercept_clicks);

}  // namespace quillon::shell
