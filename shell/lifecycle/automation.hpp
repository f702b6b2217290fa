#pragma once
#include <functional>

#include "common/webkit_compat.hpp"
#include "config/package_info.hpp"

namespace quillon::shell {

// WebDriver may drive the program only when the environment says so; off otherwise.
bool automation_switch_on();

// Lets an automation session attach; each session drives the view `view_for_session` gives.
void enable_automation(WebKitWebContext* context, const config::PackageInfo& package,
                       std::function<WebKitWebView*()> view_for_session);

}  // namespace quillon::shell
