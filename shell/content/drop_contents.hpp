#pragma once
#include <string>
#include <string_view>
#include <vector>

namespace quillon::shell {

// What a drag offers the view, read from its address lists: the local files, which reach the
// page as files, and whether any other address came with them. The engine would load such an
// address in place of the app, the app's own included, so a drop carrying one is never its.
struct DropContents {
  std::vector<std::string> paths;
  bool has_address = false;
};

// The entries of a text/uri-list, as GLib splits it (comments and blank lines gone).
void add_uri_list(DropContents& contents, const char* const* uris);
// A _NETSCAPE_URL: the address on its first line, a title after it.
void add_netscape_url(DropContents& contents, std::string_view data);

}  // namespace quillon::shell
