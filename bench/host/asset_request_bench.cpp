/*
 * Times how long resolve_asset takes to answer a request for a script under the app origin, and
 * reports the answered body's size as throughput. The table is built once and shared, and its
 * lookup is made before the loop, so only resolving is timed.
 */
#include <benchmark/benchmark.h>

#include <string>

#include "assets/asset_resolver.hpp"
#include "config/assets/compiled_assets.hpp"

namespace {

const quillon::config::AssetTable& table() {
  static const quillon::config::AssetTable instance = quillon::config::compiled_asset_table();
  return instance;
}

std::string script_path() {
  for (const auto& entry : table().iterate())
    if (std::string_view(entry.assetPath).ends_with(".js")) return std::string(entry.assetPath);
  // With no .js entry in the table, the start page is requested instead, so the benchmark still
  // has something to resolve.
  return "/index.html";
}

void AnswerScriptRequest(benchmark::State& state) {
  const std::string uri = "quillon://localhost" + script_path();
  const quillon::shell::AssetLookup lookup = quillon::shell::lookup_in(table());
  std::size_t bytes = 0;
  for (auto _ : state) {
    quillon::shell::AssetReply reply = quillon::shell::resolve_asset(uri, lookup);
    bytes = reply.body.size();
    benchmark::DoNotOptimize(reply);
  }
  state.SetLabel(script_path() + " (" + std::to_string(bytes) + " bytes)");
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes));
}
// Seven repetitions with only their aggregates reported, so one noisy run does not stand alone as
// the result.
BENCHMARK(AnswerScriptRequest)->Unit(benchmark::kMicrosecond)->Repetitions(7)->ReportAggregatesOnly(true);

}  // namespace

BENCHMARK_MAIN();
