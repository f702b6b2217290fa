// How long a command call holds the main thread, and what fetch_url's pieces cost.

#include <benchmark/benchmark.h>
#include <glib.h>
#include <httplib.h>

#include <thread>

#include "command.hpp"
#include "command_names.hpp"
#include "dispatcher.hpp"
#include "http_fetch.hpp"
#include "utf8_lossy.hpp"
#include "whatwg_url.hpp"

namespace quillon {
namespace {

// The main thread's share of a call: lookup, move into a task, hand-off to the pool.
void BM_DispatchHoldsMainThread(benchmark::State& state) {
  // Each reply callback holds a copy of this shared_ptr, so an answer delivered after the loop
  // still has a live counter to increment.
  auto answered = std::make_shared<std::size_t>(0);
  std::size_t sent = 0;
  for (auto _ : state) {
    CommandRequest request{std::string(names::fetch_url), nlohmann::json::object(),
                           CommandReply([answered](CommandAnswer&&) { ++*answered; })};
    // Answers are queued onto the default main context rather than run in place, so each timed
    // iteration covers only the dispatch itself.
    benchmark::DoNotOptimize(dispatch_command(std::move(request)));
    // Counts every call sent; after the loop the main context is run until each queued answer has
    // been delivered.
    ++sent;
  }
  while (*answered < sent) g_main_context_iteration(nullptr, TRUE);
}
BENCHMARK(BM_DispatchHoldsMainThread);

void BM_FetchLoopback(benchmark::State& state) {
  httplib::Server server;
  // The body size comes from the benchmark argument: 1 KiB or 1 MiB.
  const std::string body(static_cast<std::size_t>(state.range(0)), 'x');
  server.Get("/", [&](const httplib::Request&, httplib::Response& res) { res.set_content(body, "text/plain"); });
  // Binds to a free loopback port, then serves on its own thread while the timed loop fetches from
  // it.
  int port = server.bind_to_any_port("127.0.0.1");
  std::thread thread([&] { server.listen_after_bind(); });
  const std::string url = "http://127.0.0.1:" + std::to_string(port) + "/";
  // Passed as the second argument of fetch_text; it returns nullopt for every address.
  auto direct = [](std::string_view) -> std::optional<std::string> { return std::nullopt; };
  for (auto _ : state) {
    auto text = http::fetch_text(url, direct);
    // A failed fetch marks the run as errored with fetch_text's message, rather than timing the
    // error path.
    if (!text) state.SkipWithError(text.error().c_str());
    benchmark::DoNotOptimize(text);
  }
  // Counts body bytes only: 100 iterations at 1 MiB report 104,857,600 bytes.
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * state.range(0));
  // listen_after_bind blocks until stop is called, so stopping has to come before the join.
  server.stop();
  thread.join();
}
BENCHMARK(BM_FetchLoopback)->Arg(1 << 10)->Arg(1 << 20)->Unit(benchmark::kMicrosecond);

void BM_DecodeBody(benchmark::State& state) {
  std::string bytes;
  while (bytes.size() < (1u << 20)) bytes += "plain text, caf\xC3\xA9, caf\xE9, \xF0\x9F\x94\x91 ";
  // The repeated sample mixes valid two- and four-byte sequences with a lone 0xE9 byte followed by
  // a comma, so decoding takes both the copy path and the replacement path.
  for (auto _ : state) benchmark::DoNotOptimize(decode_utf8_lossy(bytes));
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes.size()));
}
BENCHMARK(BM_DecodeBody)->Unit(benchmark::kMicrosecond);

void BM_ParseAddress(benchmark::State& state) {
  // Mixed-case scheme and host, credentials, an explicit port, dot segments, a percent-encoded
  // dot, a space and a fragment each take their own parsing step.
  const std::string input = "HTTP://User:pw@Example.COM:80/a/./b/../c%2e/d?q=1 2#frag";
  for (auto _ : state) benchmark::DoNotOptimize(parse_whatwg_url(input));
}
BENCHMARK(BM_ParseAddress);

}  // namespace
}  // namespace quillon

BENCHMARK_MAIN();
