// Watches the display for the next top-level window of at least 400x300 to map whose program has
// the given entry in its environment, then reports each frame drawn into it, as the screen shows
// it, until its standard input closes:
//   window_frames_app <NAME=value>
// Prints "mapped" once, then per frame "frame <ms since the map> <mean luma 0-255> <share of
// pixels with a luma above 160, 0-1>". Exits 0 after standard input closes, 1 on a display error.
#include <X11/Xlib.h>
#include <X11/Xatom.h>
#include <X11/Xutil.h>
#include <X11/extensions/Xdamage.h>
#include <poll.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>

#include "window_pid.hpp"

namespace {
using Clock = std::chrono::steady_clock;

bool large_top_level(Display* display, Window window) {
  XWindowAttributes attributes;
  if (!XGetWindowAttributes(display, window, &attributes)) return false;
  return !attributes.override_redirect && attributes.width >= 400 && attributes.height >= 300;
}

// Whether the window's program (its _NET_WM_PID) has `entry` in its environment.
bool owned_by(Display* display, Window window, const std::string& entry) {
  const unsigned long pid = window_pid(display, window);
  if (pid == 0) return false;
  std::ifstream environ("/proc/" + std::to_string(pid) + "/environ", std::ios::binary);
  const std::string text((std::istreambuf_iterator<char>(environ)), std::istreambuf_iterator<char>());
  return ('\0' + text).find('\0' + entry + '\0') != std::string::npos;
}

void report_frame(Display* display, Window window, Clock::time_point mapped_at) {
  XWindowAttributes attributes;
  if (!XGetWindowAttributes(display, window, &attributes)) return;
  XImage* image = XGetImage(display, window, 0, 0, attributes.width, attributes.height, AllPlanes, ZPixmap);
  if (image == nullptr) return;
  double sum = 0;
  long light = 0;
  const long count = static_cast<long>(image->width) * image->height;
  for (int y = 0; y < image->height; ++y) {
    for (int x = 0; x < image->width; ++x) {
      const unsigned long pixel = XGetPixel(image, x, y);
      const double luma = 0.2126 * ((pixel >> 16) & 0xff) + 0.7152 * ((pixel >> 8) & 0xff) + 0.0722 * (pixel & 0xff);
      sum += luma;
      if (luma > 160) ++light;
    }
  }
  XDestroyImage(image);
  const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - mapped_at).count();
  std::printf("frame %lld %.1f %.4f\n", static_cast<long long>(ms), sum / count, static_cast<double>(light) / count);
  std::fflush(stdout);
}
}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) return 1;
  const std::string entry = argv[1];
  Display* display = XOpenDisplay(nullptr);
  if (display == nullptr) return 1;
  // A window that goes while it is read gives an error, not the end of the watch.
  XSetErrorHandler([](Display*, XErrorEvent*) { return 0; });
  int damage_event = 0;
  int damage_error = 0;
  if (!XDamageQueryExtension(display, &damage_event, &damage_error)) return 1;
  XSelectInput(display, DefaultRootWindow(display), SubstructureNotifyMask);
  XSync(display, False);
  std::printf("watching\n");
  std::fflush(stdout);

  Window watched = None;
  Clock::time_point mapped_at;
  pollfd fds[2] = {{ConnectionNumber(display), POLLIN, 0}, {STDIN_FILENO, POLLIN, 0}};
  for (;;) {
    while (XPending(display) > 0) {
      XEvent event;
      XNextEvent(display, &event);
      if (event.type == MapNotify && watched == None && event.xmap.event == DefaultRootWindow(display) &&
          large_top_level(display, event.xmap.window) && owned_by(display, event.xmap.window, entry)) {
        watched = event.xmap.window;
        mapped_at = Clock::now();
        XDamageCreate(display, watched, XDamageReportNonEmpty);
        std::printf("mapped\n");
        std::fflush(stdout);
      } else if (event.type == damage_event + XDamageNotify && watched != None) {
        auto* notify = reinterpret_cast<XDamageNotifyEvent*>(&event);
        XDamageSubtract(display, notify->damage, None, None);
        report_frame(display, watched, mapped_at);
      }
    }
    if (poll(fds, 2, -1) < 0) return 1;
    if (fds[1].revents != 0) {
      char buffer[64];
      if (read(STDIN_FILENO, buffer, sizeof buffer) <= 0) break;
    }
  }
  XCloseDisplay(display);
  return 0;
}
