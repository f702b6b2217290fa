#pragma once
#include <glib.h>

namespace quillon::shell {

// How long a quit may take in all, page writes and the engine's own included. A write of the
// largest library the store takes (250,000 bookmarks, some 40 MB) on a busy two-core machine
// fits well inside it; a page that stops answering is given up on long before (page_flush).
inline constexpr guint kQuitLimitMs = 180000;

}  // namespace quillon::shell
