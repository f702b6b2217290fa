#pragma once
#include <string>

#include "storage/held_folder.hpp"

namespace quillon::shell {

// Left in the data folder when a quit could not wait for the page's writes to be made, so that
// the next start can say the last changes may be missing.
void note_unfinished_quit(const std::string& folder);

// Whether the data folder holds that note; it is cleared once read. A link in its place is said
// on standard error and left alone.
bool take_unfinished_quit_note(const HeldFolder& data);

}  // namespace quillon::shell
