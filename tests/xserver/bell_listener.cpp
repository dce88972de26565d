// Xlib side of the bell listener: the keyboard extension's bell notifications.
#include "tests/xserver/bell_listener.h"

#include <X11/XKBlib.h>
#include <X11/Xlib.h>

namespace tatayoko::testing {

// Opens a separate connection to the X server, subscribes to the core keyboard's bell events and
// hands over their server times in batches; if opening fails, display_ stays null, and Bells()
// must not be called.
BellListener::BellListener() {
  int major = XkbMajorVersion;
  int minor = XkbMinorVersion;
  int error = 0;
  int reason = 0;
  Display* display = XkbOpenDisplay(nullptr, &eventBase_, &error, &major, &minor, &reason);
  if (display == nullptr)
    return;
  XkbSelectEvents(display, XkbUseCoreKbd, XkbBellNotifyMask, XkbBellNotifyMask);
  XSync(display, False);
  display_ = display;
}

BellListener::~BellListener() {
  if (display_ != nullptr)
    XCloseDisplay(static_cast<Display*>(display_));
}

std::vector<unsigned long> BellListener::Bells() {
  std::vector<unsigned long> times;
  auto* display = static_cast<Display*>(display_);
  // The round trip brings in events the server has already sent; False keeps them queued, where
  // True would discard them.
  XSync(display, False);
  while (XPending(display) > 0) {
    XEvent event;
    XNextEvent(display, &event);
    if (event.type != eventBase_)
      continue;
    const auto* xkb = reinterpret_cast<const XkbEvent*>(&event);
    if (xkb->any.xkb_type == XkbBellNotify)
      times.push_back(xkb->bell.time);
  }
  return times;
}

}  // namespace tatayoko::testing
