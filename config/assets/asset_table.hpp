#pragma once
// The compiled-in web application: brotli streams under their rooted paths.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "config/assets/path_hash.hpp"

namespace quillon::config {

struct AssetEntry {
  std::string_view assetPath;            // "/" + path below the frontend folder
  std::span<const std::uint8_t> stream;  // one complete brotli stream
};

enum class PolicyHashKind { script, style };

struct PolicyHash {
  PolicyHashKind kind;
  std::string_view source;  // 'sha256-<44 base64 characters>'
};

struct PageHashes {
  std::string_view page;
  std::span<const PolicyHash> hashes;
};

// Hashes a page answers with: the global ones first, then its own.
class PolicyHashSequence {
 public:
  class iterator {
   public:
    using value_type = PolicyHash;
    using difference_type = std::ptrdiff_t;
    iterator() = default;
    iterator(const PolicyHashSequence* seq, std::size_t at) : seq_(seq), at_(at) {}
    const PolicyHash& operator*() const { return (*seq_)[at_]; }
    const PolicyHash* operator->() const { return &(*seq_)[at_]; }
    iterator& operator++() { ++at_; return *this; }
    iterator operator++(int) { auto old = *this; ++at_; return old; }
    bool operator==(const iterator& other) const { return at_ == other.at_; }
   private:
    const PolicyHashSequence* seq_ = nullptr;
    std::size_t at_ = 0;
  };

  PolicyHashSequence(std::span<const PolicyHash> global, std::span<const PolicyHash> page)
      : global_(global), page_(page) {}
  std::size_t size() const { return global_.size() + page_.size(); }
  const PolicyHash& operator[](std::size_t i) const {
    return i < global_.size() ? global_[i] : page_[i - global_.size()];
  }
  iterator begin() const { return {this, 0}; }
  iterator end() const { return {this, size()}; }

 private:
  std::span<const PolicyHash> global_;
  std::span<const PolicyHash> page_;
};

// The asset interface the shell serves from: one object per context.
class Assets {
 public:
  virtual ~Assets() = default;
  virtual void setup() = 0;
  // The file's decompressed bytes, or nothing for a path not stored or a stream that fails to decode.
  virtual std::optional<std::vector<std::uint8_t>> get(std::string_view assetPath) const = 0;
  // Entries in table order; path and stream are borrowed, the span knows how many remain.
  virtual std::span<const AssetEntry> iterate() const = 0;
  virtual PolicyHashSequence hashes_for_page(std::string_view pagePath) const = 0;
};

// Refers to read-only data only: copying it is cheap and releasing it frees nothing.
struct AssetTable final : Assets {
  std::span<const AssetEntry> entries;  // sorted by path bytes
  PerfectHashIndex entryIndex;
  std::span<const PolicyHash> globalHashes;
  std::span<const PageHashes> pageHashes;
  PerfectHashIndex pageIndex;

  AssetTable() = default;
  AssetTable(std::span<const AssetEntry> entries, PerfectHashIndex entryIndex,
             std::span<const PolicyHash> globalHashes, std::span<const PageHashes> pageHashes,
             PerfectHashIndex pageIndex)
      : entries(entries), entryIndex(entryIndex), globalHashes(globalHashes),
        pageHashes(pageHashes), pageIndex(pageIndex) {}
  AssetTable(const AssetTable&) = default;
  AssetTable& operator=(const AssetTable&) = default;

  void setup() override {}
  std::optional<std::vector<std::uint8_t>> get(std::string_view assetPath) const override;
  std::span<const AssetEntry> iterate() const override { return entries; }
  PolicyHashSequence hashes_for_page(std::string_view pagePath) const override;

  // The stored entry under exactly this path, without decoding it.
  const AssetEntry* find(std::string_view assetPath) const;
};

// Decodes one whole brotli stream; nothing when it is invalid or ends before its last meta-block.
std::optional<std::vector<std::uint8_t>> decode_brotli(std::span<const std::uint8_t> stream);

}  // namespace quillon::config
