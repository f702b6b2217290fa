#include <benchmark/benchmark.h>
#include <glib.h>
#include <glib/gstdio.h>
#include <sqlite3.h>

#include <string>

#include "storage/stored_items.hpp"

namespace {

// One poll of a storage check at the largest library local storage holds: the engine's file
// opened, the list read and digested. The check does this on a worker, every 100 ms.
void PollAtTheLargestList(benchmark::State& state) {
  char* folder = g_dir_make_tmp("quillon-bench-stored-XXXXXX", nullptr);
  const std::string database = std::string(folder) + "/engine.localstorage";
  sqlite3* db = nullptr;
  sqlite3_open(database.c_str(), &db);
  sqlite3_exec(db, "CREATE TABLE ItemTable (key TEXT UNIQUE ON CONFLICT REPLACE, value BLOB NOT NULL ON CONFLICT FAIL)",
               nullptr, nullptr, nullptr);
  // About 5 MiB of characters up to U+00FF, kept as two bytes each.
  const std::u16string list(static_cast<std::size_t>(state.range(0)), u'q');
  sqlite3_stmt* insert = nullptr;
  sqlite3_prepare_v2(db, "INSERT INTO ItemTable VALUES ('quillon-bookmarks', ?)", -1, &insert, nullptr);
  sqlite3_bind_blob(insert, 1, list.data(), static_cast<int>(list.size() * 2), SQLITE_STATIC);
  sqlite3_step(insert);
  sqlite3_finalize(insert);
  sqlite3_close(db);
  // Never on disk as named: the whole list is read and digested at every poll.
  const quillon::shell::ExpectedItems expected{
      {"quillon-bookmarks", quillon::shell::ItemDigest{list.size(), std::string(64, '0')}}};
  for (auto _ : state) benchmark::DoNotOptimize(quillon::shell::compare_stored_items(database, expected));
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * list.size() * 2));
  g_unlink(database.c_str());
  g_rmdir(folder);
  g_free(folder);
}
BENCHMARK(PollAtTheLargestList)->Arg(5'000'000)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

}  // namespace

BENCHMARK_MAIN();
