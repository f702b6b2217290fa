// One whole judging of a page-to-native call, as the bridge makes it per call.
#include <benchmark/benchmark.h>

#include "config/permissions/permission_checker.hpp"
#include "config/permissions/permission_table.hpp"

namespace {

using namespace quillon::config;

const PermissionChecker& checker() {
  // Built once on first use, so the judging benchmarks exclude building the table, which
  // BM_BuildTable times on its own.
  static const PermissionChecker c(build_permission_table());
  return c;
}

void BM_JudgeAllowed(benchmark::State& state) {
  // All three judging benchmarks use the same caller, so their differences come from the command
  // name and, in the third, the address check.
  const Caller caller{"main", "main", "quillon://localhost"};
  for (auto _ : state) benchmark::DoNotOptimize(checker().judge("plugin:window|title", caller));
}
BENCHMARK(BM_JudgeAllowed);

void BM_JudgeRefused(benchmark::State& state) {
  const Caller caller{"main", "main", "quillon://localhost"};
  for (auto _ : state) benchmark::DoNotOptimize(checker().judge("plugin:window|set_title", caller));
}
BENCHMARK(BM_JudgeRefused);

void BM_JudgeAndCheckOpenUrl(benchmark::State& state) {
  const Caller caller{"main", "main", "quillon://localhost"};
  for (auto _ : state) {
    // check_open_url takes the verdict that judge returned, so both steps are timed together, as
    // one call needs them.
    const Verdict v = checker().judge("plugin:opener|open_url", caller);
    benchmark::DoNotOptimize(checker().check_open_url(v, "https://example.com/a/b?c=d", std::nullopt));
  }
}
BENCHMARK(BM_JudgeAndCheckOpenUrl);

void BM_BuildTable(benchmark::State& state) {
  // Each iteration builds a fresh table, the cost that checker() pays only once.
  for (auto _ : state) benchmark::DoNotOptimize(build_permission_table());
}
BENCHMARK(BM_BuildTable)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
