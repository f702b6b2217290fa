/*
 * Starts the program. The configuration context is built on a separate pthread with a chosen stack
 * size, and the main thread waits for it with a join. context_thread_main leaves either the
 * context or a failure text in a shared ContextOutcome slot. Anything but a context ends the
 * process on the spot; a context is handed to the shell's run.
 */
#include "lib.hpp"

#include <pthread.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <unistd.h>

#include "bridge/opener_module.hpp"
#include "common/fatal_error.hpp"
#include "config/assets/compiled_assets.hpp"
#include "dispatcher.hpp"
#include "lifecycle/shell.hpp"

namespace quillon {

namespace {

// Crash reports name the thread; the kernel keeps only its first 15 bytes.
constexpr std::string_view kContextThreadName = "builds the generated app context";
static_assert(kContextThreadName.size() == 32);

constexpr std::string_view kContextFailed =
    "the generated application Context failed during its creation";

// Heap hand-off to the thread; parts points into the caller's StartupParts and stays valid because
// the main thread joins before returning.
struct ContextThreadStart {
  config::AssetTable assets;
  const StartupParts* parts;
  std::shared_ptr<ContextOutcome> slot;  // one share here, one with the waiting main thread
};

void* context_thread_entry(void* raw) {
  // Takes ownership, so the hand-off is freed when the thread body ends.
  std::unique_ptr<ContextThreadStart> start(static_cast<ContextThreadStart*>(raw));
  // pthread names hold 15 bytes plus the terminator, so only "builds the gene" is set.
  const std::string os_name(kContextThreadName.substr(0, 15));
  pthread_setname_np(pthread_self(), os_name.c_str());
  context_thread_main(start->assets, *start->parts, *start->slot);
  return nullptr;
}

config::Context context_from_thread(const StartupParts& parts) {
  auto slot = std::make_shared<ContextOutcome>();
  auto* start = new ContextThreadStart{config::compiled_asset_table(), &parts, slot};

  pthread_attr_t attr;
  pthread_attr_init(&attr);
  pthread_attr_setstacksize(&attr, parts.context_thread_stack);
  pthread_t thread;
  int error = pthread_create(&thread, &attr, context_thread_entry, start);
  pthread_attr_destroy(&attr);
  if (error != 0) {
    // Ownership passes to the thread only when creation succeeds.
    delete start;
    throw shell::FatalError("unable to create thread with 8MiB stack: " +
                            std::string(std::strerror(error)) + " (os error " +
                            std::to_string(error) + ")");
  }
  pthread_join(thread, nullptr);

  // An empty slot or a failure text both end the process; a failure text was already reported by
  // the thread.
  if (!*slot || std::holds_alternative<std::string>(**slot)) {
    std::fprintf(stderr, "%.*s\n", static_cast<int>(kContextFailed.size()), kContextFailed.data());
    // _exit skips stdio flushing and static destructors, so every stream is flushed first.
    std::fflush(nullptr);
    _exit(shell::kFatalExitStatus);
  }
  return std::get<config::Context>(std::move(**slot));
}

}  // namespace

void context_thread_main(const config::AssetTable& assets, const StartupParts& parts,
                         ContextOutcome& slot) {
  // The builder works on its own copy of the table.
  config::AssetTable record = assets;
  try {
    slot = parts.build_context(record);
  } catch (const config::ContextBuildFailure& failure) {
    auto at = failure.location();
    std::string where = std::string(at.file) + ":" + std::to_string(at.line) + ":" +
                        std::to_string(at.column);
    shell::report_fatal(kContextThreadName, failure.message() + " (at " + where + ")");
    slot = failure.message();
  } catch (const std::exception& failure) {
    shell::report_fatal(kContextThreadName, failure.what());
    slot = std::string(failure.what());
  }
}

void run(const StartupParts& parts) {
  shell::ShellBuilder builder;
  builder.add_module(shell::make_opener_module(/*intercept_clicks=*/true));
  builder.set_own_command_handler(dispatch_command);
  builder.set_runtime_probe(parts.runtime_probe);

  config::Context context = context_from_thread(parts);

  // The shell's events are ignored; a returned error becomes a FatalError.
  std::optional<std::string> error = builder.run(std::move(context), [](shell::ShellEvent) {});
  if (error) throw shell::FatalError("running the application failed: " + *error);
}

void run() { run(StartupParts{}); }

void program_entry() { run(); }

}  // namespace quillon
