/*
 * Answers one asset request: the path is cut from the address and normalized, each candidate name
 * becomes a rooted key tried through the lookup, and the first hit becomes the reply body with a
 * type chosen from the requested path and the bytes. lookup_in captures the table by reference, so
 * the table must outlive the lookup.
 */
#include "assets/asset_resolver.hpp"

#include "assets/asset_path.hpp"
#include "assets/content_type.hpp"
#include "common/shell_texts.hpp"
#include "utf8_lossy.hpp"

namespace quillon::shell {

AssetLookup lookup_in(const config::Assets& assets) {
  return [&assets](const std::string& key) -> std::optional<std::string> {
    auto bytes = assets.get(key);
    if (!bytes) return std::nullopt;
    return std::string(reinterpret_cast<const char*>(bytes->data()), bytes->size());
  };
}

AssetReply resolve_asset(std::string_view uri, const AssetLookup& lookup) {
  const std::string path = normalize_request_path(request_path(uri));
  for (const std::string& candidate : lookup_candidates(path)) {
    const std::string key = table_key(candidate);
    std::optional<std::string> bytes = lookup(key);
    if (!bytes) continue;
    AssetReply reply;
    // Only ".html" keys are decoded with invalid UTF-8 replaced; every other body keeps its bytes
    // unchanged.
    reply.body = key.ends_with(".html") ? decode_utf8_lossy(*bytes) : std::move(*bytes);
    reply.content_type = content_type_for(path, reply.body);
    return reply;
  }
  // No candidate found: status 500 as plain text, with the normalized path after the message.
  return {500, "text/plain", std::string(texts::kAssetNotFound) + path};
}

}  // namespace quillon::shell
