// Serving the script decodes it anew on every request; this is what that costs.
#include <benchmark/benchmark.h>

#include "config/assets/compiled_assets.hpp"

namespace {

using quillon::config::AssetTable;
using quillon::config::compiled_asset_table;

// Returns the first entry in table order whose path is under /assets/ and ends in .js, or an empty
// view when there is none; the view borrows the table's read-only data.
std::string_view script_path(const AssetTable& table) {
  for (const auto& e : table.iterate()) {
    if (e.assetPath.starts_with("/assets/") && e.assetPath.ends_with(".js")) return e.assetPath;
  }
  return {};
}

void BM_GetScript(benchmark::State& state) {
  const AssetTable table = compiled_asset_table();
  const std::string_view path = script_path(table);
  if (path.empty()) {
    state.SkipWithError("no script in the table");
    return;
  }
  std::size_t bytes = 0;
  for (auto _ : state) {
    auto body = table.get(path);
    // A failed decode counts as zero bytes, so the reported throughput drops to zero instead of
    // the run failing.
    bytes = body ? body->size() : 0;
    benchmark::DoNotOptimize(body);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes));
  // The path came from this table, so find returns its entry. stored_bytes is the compressed
  // stream and served_bytes the decoded body that each get rebuilds.
  state.counters["stored_bytes"] = static_cast<double>(table.find(path)->stream.size());
  state.counters["served_bytes"] = static_cast<double>(bytes);
}
BENCHMARK(BM_GetScript)->Unit(benchmark::kMillisecond);

void BM_LookupMiss(benchmark::State& state) {
  const AssetTable table = compiled_asset_table();
  // A miss costs only the index lookup and one path comparison; nothing is decoded.
  for (auto _ : state) benchmark::DoNotOptimize(table.get("/assets/not-there.js"));
}
BENCHMARK(BM_LookupMiss);

}  // namespace

BENCHMARK_MAIN();
