#include "testing/local_services/tests/display_pixels.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace tavik::testing {

DisplayPixels::DisplayPixels() : m_display(XOpenDisplay(nullptr)) {}

DisplayPixels::~DisplayPixels() {
  if (m_display) XCloseDisplay(static_cast<Display*>(m_display));
}

Rgb DisplayPixels::at(int x, int y) const {
  auto* display = static_cast<Display*>(m_display);
  if (!display) return {};
  XImage* image = XGetImage(display, DefaultRootWindow(display), x, y, 1, 1, AllPlanes, ZPixmap);
  if (!image) return {};
  const unsigned long p = XGetPixel(image, 0, 0);
  XDestroyImage(image);
  return {int((p >> 16) & 0xff), int((p >> 8) & 0xff), int(p & 0xff)};
}

}  // namespace tavik::testing
