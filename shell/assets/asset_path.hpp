#pragma once
#include <string>
#include <string_view>
#include <vector>

namespace quillon::shell {

// The path part of a request address, cut before its first "?" or "#".
std::string request_path(std::string_view uri);

// One trailing "/" dropped, percent-decoded (invalid UTF-8 replaced), empty read as
// "index.html", one leading "/" dropped.
std::string normalize_request_path(std::string_view raw_path);

// The names tried in the table, first hit wins; the last always stands for the page.
std::vector<std::string> lookup_candidates(std::string_view path);

// The rooted table key for a candidate: "/" and "\" both separate, "." segments vanish.
std::string table_key(std::string_view candidate);

}  // namespace quillon::shell
