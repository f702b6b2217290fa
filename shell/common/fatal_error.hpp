#pragma once
#include <functional>
#include <stdexcept>
#include <string>
#include <string_view>

namespace quillon::shell {

// A failure that ends the thread it is raised on; at the top of a thread it becomes a crash
// report and, on the main thread, exit status 101.
class FatalError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

inline constexpr int kFatalExitStatus = 101;

// The crash report: the failing thread's name, then the message.
void report_fatal(std::string_view thread_name, std::string_view message);

// Runs `body` as the top of the main thread: status 0 when it returns, 101 after a crash report
// when a failure ends it.
int run_as_main_thread(const std::function<void()>& body);

}  // namespace quillon::shell
