#pragma once
#include <string>

#include "webkit_compat.hpp"

namespace quillon::shell {

// The engine writes the page's local storage to disk later and tells nobody when that fails,
// so the page asks here, after its write, whether the data folder still takes writes:
// `window.webkit.messageHandlers.quillonStorage.postMessage(null)` answers { problem }, where
// problem is "" (the folder takes writes), "full" or "unwritable".
void answer_storage_checks(WebKitUserContentManager* scripts, std::string data_folder);

}  // namespace quillon::shell
