#include "vantrel_app/tests/x_window_tools.h"

#include <X11/Xlib.h>

#include <cstdlib>

namespace qim::vantrel_app::testing {

bool destroy_x_window(const std::string& id) {
  Display* display = XOpenDisplay(nullptr);
  if (display == nullptr) return false;
  XDestroyWindow(display, static_cast<::Window>(std::strtoul(id.c_str(), nullptr, 10)));
  XSync(display, False);
  XCloseDisplay(display);
  return true;
}

}  // namespace qim::vantrel_app::testing
