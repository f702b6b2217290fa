#pragma once
// The process id a top-level window names as its owner (_NET_WM_PID), 0 when it names none.
#include <X11/Xatom.h>
#include <X11/Xlib.h>

inline unsigned long window_pid(Display* display, Window window) {
  Atom type = None;
  int format = 0;
  unsigned long count = 0;
  unsigned long after = 0;
  unsigned char* data = nullptr;
  const Atom pid_atom = XInternAtom(display, "_NET_WM_PID", False);
  if (XGetWindowProperty(display, window, pid_atom, 0, 1, False, XA_CARDINAL, &type, &format, &count, &after, &data) !=
          Success ||
      data == nullptr) {
    return 0;
  }
  const unsigned long pid = count == 1 && format == 32 ? *reinterpret_cast<unsigned long*>(data) : 0;
  XFree(data);
  return pid;
}
