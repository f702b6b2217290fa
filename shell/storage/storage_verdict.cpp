#include "storage/storage_verdict.hpp"

#include <glib.h>

#include "storage/engine_storage.hpp"
#include "storage/write_room.hpp"

namespace quillon::shell {

namespace {
// A failed write of the engine leaves its file system without room; a folder that has room for
// this much takes the next small change.
constexpr std::uint64_t kProbeBytes = 64 * 1024;

std::string problem_code(WriteProblem problem) {
  if (problem == WriteProblem::none) return "";
  return problem == WriteProblem::full ? "full" : "unwritable";
}

// Where the engine keeps local storage once it has written any; the data folder before that.
std::string probed_folder(const std::string& data_folder) {
  const std::string engine = engine_local_storage_folder(data_folder);
  return g_file_test(engine.c_str(), G_FILE_TEST_IS_DIR) ? engine : data_folder;
}
}  // namespace

std::optional<std::string> storage_verdict(const std::string& data_folder, const ExpectedItems& expected,
                                           std::int64_t deadline_us) {
  if (compare_stored_items(local_storage_file(data_folder), expected) == StoredState::matches) return "";
  // Written to only once the engine has had its time: a check comes after every change.
  const bool last = g_get_monotonic_time() >= deadline_us;
  const std::string folder = probed_folder(data_folder);
  const int error = last ? folder_write_error(folder, kProbeBytes) : folder_room_error(folder, kProbeBytes);
  if (const WriteProblem problem = write_problem_of(error); problem != WriteProblem::none) return problem_code(problem);
  if (last) return "unkept";
  return std::nullopt;
}

}  // namespace quillon::shell
