#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace quillon::shell {

// What keeps a folder from taking a write, in the words a user reads; errno values in.
enum class WriteProblem { none, full, read_only, denied, missing, other };

WriteProblem write_problem_of(int error_number);

// The words for it (shell_texts.hpp); empty for none.
std::string_view write_problem_text(WriteProblem problem);

// The bytes a process of this user may still write on `folder`'s file system; none when its
// file system cannot be read.
std::optional<std::uint64_t> folder_free_bytes(const std::string& folder);

// Whether `folder` looks able to take `bytes` more now, from its file system's free room and
// flags and the folder's mode: cheap enough to ask often. Answers an errno, or 0.
int folder_room_error(const std::string& folder, std::uint64_t bytes);

// As folder_room_error, then a probe file of that size written, closed and removed, so a full
// disk or a folder that refuses writes is found as the engine would meet it. Answers the errno
// met, 0 when the write went through.
int folder_write_error(const std::string& folder, std::uint64_t bytes);

}  // namespace quillon::shell
