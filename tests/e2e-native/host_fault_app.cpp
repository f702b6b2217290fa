// The real start-up routine with one part replaced by a failing one, for the fatal paths.
#include <cstdio>
#include <cstring>
#include <string>

#include "common/fatal_error.hpp"
#include "common/webkit_compat.hpp"
#include "lib.hpp"

int main(int argc, char** argv) {
  const std::string mode = argc > 1 ? argv[1] : "";
  quillon::StartupParts parts;
  if (mode == "context-failure") {
    parts.build_context = [](const quillon::config::AssetTable&) -> quillon::config::Context {
      throw quillon::config::ContextBuildFailure("injected failure");
    };
  } else if (mode == "thread-failure") {
    parts.context_thread_stack = std::size_t{1} << 46;  // more than the machine can reserve
  } else if (mode == "missing-runtime") {
    parts.runtime_probe = [] { return std::optional<std::string>(); };
  } else if (mode == "out-of-memory") {
    // More than any machine here can give: the allocation itself fails, not a later touch.
    parts.build_context = [](const quillon::config::AssetTable&) -> quillon::config::Context {
      volatile std::size_t size = std::size_t{1} << 46;
      char* block = new char[size];
      block[0] = 1;
      std::printf("allocated %p\n", static_cast<void*>(block));
      throw quillon::config::ContextBuildFailure("the allocation did not fail");
    };
  } else {
    std::fprintf(stderr, "usage: host_fault_app context-failure|thread-failure|missing-runtime|out-of-memory\n");
    return 2;
  }
  return quillon::shell::run_as_main_thread([&] { quillon::run(parts); });
}
