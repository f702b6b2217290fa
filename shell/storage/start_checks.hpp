#pragma once
#include <string>
#include <vector>

namespace quillon::shell {

// Run on the data folder before the engine opens anything in it: the note of an unfinished
// quit is read and cleared, and a damaged local-storage database is set aside so the engine
// starts with fresh storage instead of silently replacing it. Answers the lines for the user;
// what was set aside is also said on standard error.
std::vector<std::string> check_data_folder(const std::string& folder);

}  // namespace quillon::shell
