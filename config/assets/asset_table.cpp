#include "config/assets/asset_table.hpp"

#include <brotli/decode.h>

#include <memory>

namespace quillon::config {
namespace {

struct DecoderFree {
  void operator()(BrotliDecoderState* s) const { BrotliDecoderDestroyInstance(s); }
};

}  // namespace

std::optional<std::vector<std::uint8_t>> decode_brotli(std::span<const std::uint8_t> stream) {
  std::unique_ptr<BrotliDecoderState, DecoderFree> decoder(BrotliDecoderCreateInstance(nullptr, nullptr, nullptr));
  if (!decoder) return std::nullopt;
  // The decoder hands out what it has made from its own window: no zero-filled growth here,
  // and text assets fit the first guess, so the script is seldom moved.
  std::vector<std::uint8_t> out;
  out.reserve(stream.size() * 5 + 256);
  const std::uint8_t* next_in = stream.data();
  std::size_t avail_in = stream.size();
  while (true) {
    std::size_t avail_out = 0;
    const auto result = BrotliDecoderDecompressStream(decoder.get(), &avail_in, &next_in, &avail_out, nullptr, nullptr);
    while (BrotliDecoderHasMoreOutput(decoder.get())) {
      std::size_t size = 0;
      const std::uint8_t* piece = BrotliDecoderTakeOutput(decoder.get(), &size);
      out.insert(out.end(), piece, piece + size);
    }
    switch (result) {
      case BROTLI_DECODER_RESULT_SUCCESS:
        // Bytes after the last meta-block mean the stored stream is not what was generated.
        if (avail_in != 0) return std::nullopt;
        return out;
      case BROTLI_DECODER_RESULT_NEEDS_MORE_OUTPUT:
        continue;
      case BROTLI_DECODER_RESULT_NEEDS_MORE_INPUT:  // cut short before its last meta-block
      case BROTLI_DECODER_RESULT_ERROR:
        return std::nullopt;
    }
  }
}

const AssetEntry* AssetTable::find(std::string_view assetPath) const {
  const long i = entryIndex.candidate(assetPath);
  if (i < 0 || static_cast<std::size_t>(i) >= entries.size()) return nullptr;
  return entries[static_cast<std::size_t>(i)].assetPath == assetPath ? &entries[static_cast<std::size_t>(i)] : nullptr;
}

std::optional<std::vector<std::uint8_t>> AssetTable::get(std::string_view assetPath) const {
  const AssetEntry* entry = find(assetPath);
  if (entry == nullptr) return std::nullopt;
  return decode_brotli(entry->stream);
}

PolicyHashSequence AssetTable::hashes_for_page(std::string_view pagePath) const {
  const long i = pageIndex.candidate(pagePath);
  if (i >= 0 && static_cast<std::size_t>(i) < pageHashes.size() &&
      pageHashes[static_cast<std::size_t>(i)].page == pagePath) {
    return {globalHashes, pageHashes[static_cast<std::size_t>(i)].hashes};
  }
  return {globalHashes, {}};
}

}  // namespace quillon::config
