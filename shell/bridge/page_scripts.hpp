#pragma once
#include <string>
#include <string_view>

namespace quillon::shell {

// Runs first in every page of the app origin: window.__QUILLON__.invoke(command, args) ->
// Promise, carrying this run's key in its closure.
std::string bridge_script(std::string_view invoke_key);

// The opener's click interception: new-window and Ctrl/Shift clicks on external links.
std::string_view click_script();

}  // namespace quillon::shell
