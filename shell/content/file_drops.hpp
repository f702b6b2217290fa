#pragma once
#include "common/webkit_compat.hpp"

namespace quillon::shell {

// Files dragged from the system reach the page as an ordinary drop event holding them. The
// engine hands the page such a drop with its address list but without the files, so the host
// reads the dropped files and repeats the drop with them at the same point. A dropped file is
// never opened as a page, and a drop that offers any other address, of any scheme, is refused
// whole: the view never loads what was dropped on it.
void deliver_file_drops(WebKitWebView* view);

}  // namespace quillon::shell
