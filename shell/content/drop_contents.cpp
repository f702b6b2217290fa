#include "content/drop_contents.hpp"

#include <glib.h>

#include "common/gobject_ptr.hpp"

namespace quillon::shell {

namespace {
bool names_this_machine(const char* host) {
  return host == nullptr || g_ascii_strcasecmp(host, "localhost") == 0 ||
         g_ascii_strcasecmp(host, g_get_host_name()) == 0;
}

// Only a file: address on this machine is a file; anything else is an address to load.
void add_entry(DropContents& contents, const std::string& entry, bool keep_path) {
  if (entry.empty()) return;
  gchar* host = nullptr;
  GCharPtr path{g_filename_from_uri(entry.c_str(), &host, nullptr)};
  const GCharPtr host_name{host};
  if (path && names_this_machine(host_name.get())) {
    if (keep_path) contents.paths.emplace_back(path.get());
  } else {
    contents.has_address = true;
  }
}
}  // namespace

void add_uri_list(DropContents& contents, const char* const* uris) {
  for (const char* const* uri = uris; uri && *uri; ++uri) add_entry(contents, *uri, true);
}

void add_netscape_url(DropContents& contents, std::string_view data) {
  const std::string_view first = data.substr(0, data.find_first_of("\r\n"));
  // Its file, if a file, comes in the address list as well.
  add_entry(contents, std::string(first), false);
}

}  // namespace quillon::shell
