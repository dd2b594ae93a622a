#include "testing/local_services/tests/display_pixels.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <cstdint>
#include <vector>

#include "vantrel_image_processing/image_encode.h"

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

std::string DisplayPixels::png() const {
  auto* display = static_cast<Display*>(m_display);
  if (!display) return {};
  const int width = DisplayWidth(display, DefaultScreen(display));
  const int height = DisplayHeight(display, DefaultScreen(display));
  XImage* image = XGetImage(display, DefaultRootWindow(display), 0, 0, width, height, AllPlanes, ZPixmap);
  if (!image) return {};
  std::vector<std::uint8_t> rgba(std::size_t(width) * height * 4);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      const unsigned long p = XGetPixel(image, x, y);
      auto* out = &rgba[(std::size_t(y) * width + x) * 4];
      out[0] = std::uint8_t((p >> 16) & 0xff);
      out[1] = std::uint8_t((p >> 8) & 0xff);
      out[2] = std::uint8_t(p & 0xff);
      out[3] = 255;
    }
  }
  XDestroyImage(image);
  auto encoded = qim::vantrel_image_processing::encode_png(rgba, std::uint32_t(width), std::uint32_t(height));
  return encoded ? std::string(encoded->begin(), encoded->end()) : std::string();
}

}  // namespace tavik::testing
