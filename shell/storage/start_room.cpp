#include "storage/start_room.hpp"

#include <glib.h>

#include "common/gobject_ptr.hpp"
#include "common/shell_texts.hpp"
#include "common/text_slots.hpp"
#include "storage/write_room.hpp"

namespace quillon::shell {

namespace {
// What the engine writes as it opens its storage, measured on a small file system: the index of
// each SQLite database's log, made anew when the last close removed it (32 KiB; with less free,
// the engine drops the local-storage database and starts an empty one), the first frames of the
// logs, and IndexedDB's files when it makes them (about 100 KiB). Eight times that, for the
// cookie and cache files and what a later engine release may add. A change that later finds the
// disk full leaves the stored library as it was, and the storage check tells the user.
constexpr std::uint64_t kOpenRoomBytes = 1024 * 1024;

std::string size_text(std::uint64_t bytes) {
  GCharPtr text(g_format_size(bytes));
  return text.get();
}
}  // namespace

std::optional<StartRoom> start_room_shortfall(const std::string& folder) {
  const std::optional<std::uint64_t> free = folder_free_bytes(folder);
  if (!free) return std::nullopt;
  if (*free >= kOpenRoomBytes) return std::nullopt;
  return StartRoom{kOpenRoomBytes, *free};
}

std::string start_room_notice(const StartRoom& room) {
  return fill_slots(texts::kStartDiskFull, {{"needed", size_text(room.needed)}, {"free", size_text(room.free)}});
}

std::string start_room_error(const std::string& folder, const StartRoom& room) {
  return fill_slots(texts::kStartDiskFullError,
                    {{"folder", folder}, {"needed", size_text(room.needed)}, {"free", size_text(room.free)}});
}

}  // namespace quillon::shell
