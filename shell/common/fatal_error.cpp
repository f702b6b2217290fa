/*
 * Writes crash reports to stderr, and runs the main thread's body so that an escaping
 * std::exception becomes a report and status 101.
 */
#include "common/fatal_error.hpp"

#include <cstdio>

namespace quillon::shell {

void report_fatal(std::string_view thread_name, std::string_view message) {
  std::fprintf(stderr, "thread '%.*s' stopped with a fatal error:\n%.*s\n",
               static_cast<int>(thread_name.size()), thread_name.data(),
               static_cast<int>(message.size()), message.data());
  // Flushed so that the report is out before the process ends.
  std::fflush(stderr);
}

int run_as_main_thread(const std::function<void()>& body) {
  try {
    body();
    return 0;
  } catch (const std::exception& failure) {
    report_fatal("main", failure.what());
  }
  return kFatalExitStatus;
}

}  // namespace quillon::shell
