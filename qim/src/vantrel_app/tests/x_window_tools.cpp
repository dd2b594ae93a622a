/*
 * Sends a destroy request for a window over a second, short-lived connection to the default
 * display.
 */
#include "vantrel_app/tests/x_window_tools.h"

#include <cstdlib>

#include "platform/xlib_api/xlib_api.h"

namespace qim::vantrel_app::testing {

bool destroy_x_window(const std::string& id) {
  const platform::XlibApi* x = platform::xlib_api();
  Display* display = x ? x->XOpenDisplay(nullptr) : nullptr;
  if (display == nullptr) return false;
  x->XDestroyWindow(display, static_cast<::Window>(std::strtoul(id.c_str(), nullptr, 10)));
  // Xlib may only have queued the request; this flushes it and waits until the server has handled
  // it.
  x->XSync(display, False);
  x->XCloseDisplay(display);
  return true;
}

}  // namespace qim::vantrel_app::testing
