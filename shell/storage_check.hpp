#pragma once
#include <string>

#include "webkit_compat.hpp"

namespace quillon::shell {

// The engine writes the page's local storage to disk later, in batches, and tells nobody when
// that fails. After a write the page asks here whether it was kept:
// `window.webkit.messageHandlers.quillonStorage.postMessage({ items })`, items naming for each
// key the length and SHA-256 of what the page holds (null for none). The answer, once the
// engine's file holds exactly that or it plainly will not, is { problem }: "" (kept), "full",
// "unwritable" (the data folder takes no writes) or "unkept" (not on disk within the limit).
void answer_storage_checks(WebKitUserContentManager* scripts, std::string data_folder);

}  // namespace quillon::shell
