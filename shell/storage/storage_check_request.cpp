/*
 * Turns a storage check's body into the items the page expects. The body is size-capped and parsed
 * without exceptions, and each entry under items must name a library key and carry either null or
 * a length with a lower-case SHA-256 hex digest. One bad entry rejects the whole check, so a
 * partial map is never returned.
 */
#include "storage/storage_check_request.hpp"

#include <algorithm>
#include <nlohmann/json.hpp>

#include "common/shell_protocol.hpp"
#include "storage/library_keys.hpp"

namespace quillon::shell {

namespace {
bool is_library_key(std::string_view key) {
  return std::ranges::find(kLibraryKeys, key) != std::end(kLibraryKeys);
}

// Upper-case hex is refused because the digest computed from the stored value is compared as
// lower-case text.
bool is_sha256_hex(const std::string& text) {
  return text.size() == 64 && std::ranges::all_of(text, [](char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'); });
}

// The outer nothing marks a malformed digest and the inner nothing a null one, so the caller can
// tell an absent key from bad input.
std::optional<std::optional<ItemDigest>> read_digest(const nlohmann::json& digest) {
  if (digest.is_null()) return std::optional<ItemDigest>();
  if (!digest.is_object()) return std::nullopt;
  auto length = digest.find("length");
  auto sha256 = digest.find("sha256");
  if (length == digest.end() || !length->is_number_unsigned() || sha256 == digest.end() || !sha256->is_string() ||
      !is_sha256_hex(sha256->get_ref<const std::string&>()))
    return std::nullopt;
  return ItemDigest{length->get<std::size_t>(), sha256->get<std::string>()};
}
}  // namespace

std::optional<ExpectedItems> read_storage_check(std::string_view body) {
  if (body.size() > protocol::kLargestStorageCheckBytes) return std::nullopt;
  const auto request = nlohmann::json::parse(body, nullptr, false);
  if (!request.is_object() || !request.contains("items")) return std::nullopt;
  const nlohmann::json& items = request["items"];
  if (!items.is_object() || items.empty()) return std::nullopt;
  ExpectedItems expected;
  for (const auto& [key, digest] : items.items()) {
    if (!is_library_key(key)) return std::nullopt;
    std::optional<std::optional<ItemDigest>> read = read_digest(digest);
    if (!read) return std::nullopt;
    expected[key] = std::move(*read);
  }
  return expected;
}

}  // namespace quillon::shell
