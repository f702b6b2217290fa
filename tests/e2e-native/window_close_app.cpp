// Ends a program the way its user or the system does and reports when its window leaves the
// screen and when the program is gone:
//   window_close_app <pid> close|SIGTERM|SIGINT|SIGHUP
// Finds the mapped top-level window whose _NET_WM_PID is <pid>, then asks it to close (the window
// manager's request that a close box sends) or sends the signal. Prints, in ms since the request,
// "unmapped <ms> <1 when the window still existed then, else 0>", "destroyed <ms>" and
// "ended <ms>". Exits 0 once the program has ended, 1 on a display error, no such window, or
// when it has not ended within five minutes.
#include <X11/Xlib.h>
#include <poll.h>
#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>

#include "window_pid.hpp"

namespace {
using Clock = std::chrono::steady_clock;
constexpr auto kLimit = std::chrono::minutes(5);

Window find_window(Display* display, unsigned long pid) {
  Window root = None;
  Window parent = None;
  Window* children = nullptr;
  unsigned int count = 0;
  Window found = None;
  if (!XQueryTree(display, DefaultRootWindow(display), &root, &parent, &children, &count)) return None;
  for (unsigned int i = 0; i < count && found == None; ++i) {
    XWindowAttributes attributes;
    if (XGetWindowAttributes(display, children[i], &attributes) && attributes.map_state == IsViewable &&
        !attributes.override_redirect && window_pid(display, children[i]) == pid) {
      found = children[i];
    }
  }
  if (children) XFree(children);
  return found;
}

void ask_to_close(Display* display, Window window) {
  XEvent event{};
  event.xclient.type = ClientMessage;
  event.xclient.window = window;
  event.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
  event.xclient.format = 32;
  event.xclient.data.l[0] = static_cast<long>(XInternAtom(display, "WM_DELETE_WINDOW", False));
  event.xclient.data.l[1] = CurrentTime;
  XSendEvent(display, window, False, NoEventMask, &event);
  XFlush(display);
}

// A process that has ended but was not yet reaped by its parent counts as ended.
bool running(pid_t pid) {
  std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
  std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
  const auto close = text.rfind(')');
  return close != std::string::npos && close + 2 < text.size() && text[close + 2] != 'Z';
}

long long since(Clock::time_point start) {
  return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count();
}

int signal_named(const std::string& name) {
  if (name == "SIGTERM") return SIGTERM;
  if (name == "SIGINT") return SIGINT;
  if (name == "SIGHUP") return SIGHUP;
  return 0;
}
}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) return 1;
  const pid_t pid = static_cast<pid_t>(std::stol(argv[1]));
  const std::string how = argv[2];
  const int signal_number = signal_named(how);
  if (how != "close" && signal_number == 0) return 1;
  Display* display = XOpenDisplay(nullptr);
  if (display == nullptr) return 1;
  // A window that goes while it is read gives an error, not the end of the watch.
  XSetErrorHandler([](Display*, XErrorEvent*) { return 0; });
  const Window window = find_window(display, static_cast<unsigned long>(pid));
  if (window == None) return 1;
  XSelectInput(display, window, StructureNotifyMask);
  XSync(display, False);

  const Clock::time_point start = Clock::now();
  if (signal_number != 0) kill(pid, signal_number);
  else ask_to_close(display, window);

  bool destroyed = false;
  pollfd fd{ConnectionNumber(display), POLLIN, 0};
  while (!destroyed) {
    while (!destroyed && XPending(display) > 0) {
      XEvent event;
      XNextEvent(display, &event);
      if (event.type == UnmapNotify && event.xunmap.window == window) {
        const long long at = since(start);
        XWindowAttributes attributes;
        const bool exists = XGetWindowAttributes(display, window, &attributes) != 0;
        std::printf("unmapped %lld %d\n", at, exists ? 1 : 0);
        std::fflush(stdout);
      } else if (event.type == DestroyNotify && event.xdestroywindow.window == window) {
        std::printf("destroyed %lld\n", since(start));
        std::fflush(stdout);
        destroyed = true;
      }
    }
    if (Clock::now() - start > kLimit) return 1;
    if (poll(&fd, 1, 1000) < 0) return 1;
  }
  while (running(pid)) {
    if (Clock::now() - start > kLimit) return 1;
    usleep(5000);
  }
  std::printf("ended %lld\n", since(start));
  XCloseDisplay(display);
  return 0;
}
