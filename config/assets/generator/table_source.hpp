#pragma once
// Turns the compressed files into C++ source holding the table as read-only data.
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace quillon::config::generator {

struct GeneratedEntry {
  std::string key;
  std::vector<std::uint8_t> stream;
};

// One brotli stream of the whole input, quality 11 and a 22-bit window.
std::vector<std::uint8_t> compress_asset(std::span<const std::uint8_t> bytes);

// "'sha256-<base64 digest>'" of the given script text.
std::string script_hash_source(std::string_view script);

// Source defining `quillon::config::<functionName>()` returning the table; entries sorted by key.
std::string write_table_source(const std::vector<GeneratedEntry>& entries,
                               const std::vector<std::string>& globalScriptHashes,
                               std::string_view functionName);

}  // namespace quillon::config::generator
