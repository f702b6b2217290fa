// Preloaded into the program by the cases of a page process that ends as it starts: each page
// process the engine starts then takes QUILLON_SLOW_PAGE_START_MS longer before it tells the
// launcher who it is, as on a busy machine, so a case can end it in that time.
#include <errno.h>
#include <time.h>

#include <cstdlib>
#include <cstring>

__attribute__((constructor)) static void start_slowly() {
  const char* ms = std::getenv("QUILLON_SLOW_PAGE_START_MS");
  if (!ms || std::strncmp(program_invocation_short_name, "WebKitWebProcess", 16) != 0) return;
  const long wait = std::atol(ms);
  timespec left{wait / 1000, (wait % 1000) * 1000000};
  while (nanosleep(&left, &left) != 0 && errno == EINTR) {}
}
