#pragma once
#include <string>

#include "common/webkit_compat.hpp"

namespace quillon::shell {

// The engine writes the page's local storage to disk later, in batches, and tells nobody when
// that fails. After a write the page asks here whether it was kept: a POST of
// `{ items }` to the storage-check scheme, items naming for each of the library's lists the
// length and SHA-256 of what the page holds (null for none). The answer, once the engine's file
// holds exactly that or it plainly will not, is { problem }: "" (kept), "full", "unwritable" (the
// data folder takes no writes) or "unkept" (not on disk within the limit). Only the app's own
// documents are answered; the file is read and digested off the main thread.
void answer_storage_checks(WebKitWebContext* context, std::string data_folder);

}  // namespace quillon::shell
