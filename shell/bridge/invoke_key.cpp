/*
 * Makes and checks the per-run invoke key: 16 random bytes encoded as Z85, and a comparison whose
 * loop runs the full length of the expected key.
 */
#include "bridge/invoke_key.hpp"

#include <sys/random.h>

#include <array>
#include <cerrno>
#include <cstdint>
#include <cstring>

#include "bridge/z85.hpp"
#include "common/fatal_error.hpp"

namespace quillon::shell {

std::string draw_invoke_key() {
  std::array<std::uint8_t, 16> bytes{};
  std::size_t filled = 0;
  // getrandom may fill fewer bytes than asked, so the loop keeps going from `filled`; EINTR is
  // retried, and any other error is fatal.
  while (filled < bytes.size()) {
    ssize_t got = getrandom(bytes.data() + filled, bytes.size() - filled, 0);
    if (got < 0) {
      if (errno == EINTR) continue;
      throw FatalError(std::string("failed to draw the invoke key: ") + std::strerror(errno));
    }
    filled += static_cast<std::size_t>(got);
  }
  // 16 is a multiple of 4, as Z85 needs, so the encoding is read without a check.
  return *z85_encode(bytes);
}

bool invoke_keys_match(std::string_view presented, std::string_view expected) {
  if (presented.size() != expected.size()) return false;
  unsigned char diff = 0;
  // Differences are OR-ed together, so every byte is compared; only a length mismatch returns
  // early.
  for (std::size_t i = 0; i < expected.size(); ++i)
    diff |= static_cast<unsigned char>(presented[i] ^ expected[i]);
  return diff == 0;
}

}  // namespace quillon::shell
