#pragma once
#include <string>
#include <vector>

namespace quillon::shell {

// Where the engine keeps the page's local storage under the data folder: its folder, and the
// app origin's SQLite file in it.
std::string engine_local_storage_folder(const std::string& folder);
std::string local_storage_file(const std::string& folder);

// Left in the data folder when a quit could not wait for the page's writes to be made, so that
// the next start can say the last changes may be missing.
void note_unfinished_quit(const std::string& folder);

// Run on the data folder before the engine opens anything in it: the note of an unfinished
// quit is read and cleared, and a damaged local-storage database is set aside so the engine
// starts with fresh storage instead of silently replacing it. Answers the lines for the user;
// what was set aside is also said on standard error.
std::vector<std::string> check_data_folder(const std::string& folder);

}  // namespace quillon::shell
