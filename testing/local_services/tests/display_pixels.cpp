#include "testing/local_services/tests/display_pixels.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <png.h>

#include <cstdio>
#include <vector>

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

bool DisplayPixels::save_png(const std::string& path) const {
  auto* display = static_cast<Display*>(m_display);
  if (!display) return false;
  const Window root = DefaultRootWindow(display);
  XWindowAttributes attributes{};
  if (!XGetWindowAttributes(display, root, &attributes)) return false;
  const int w = attributes.width, h = attributes.height;
  XImage* image = XGetImage(display, root, 0, 0, w, h, AllPlanes, ZPixmap);
  if (!image) return false;
  std::vector<unsigned char> rgb(static_cast<std::size_t>(w) * h * 3);
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      const unsigned long p = XGetPixel(image, x, y);
      unsigned char* out = &rgb[(static_cast<std::size_t>(y) * w + x) * 3];
      out[0] = (p >> 16) & 0xff, out[1] = (p >> 8) & 0xff, out[2] = p & 0xff;
    }
  }
  XDestroyImage(image);

  FILE* file = std::fopen(path.c_str(), "wb");
  if (!file) return false;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  bool written = false;
  if (png && info && !setjmp(png_jmpbuf(png))) {
    png_init_io(png, file);
    png_set_IHDR(png, info, w, h, 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    for (int y = 0; y < h; ++y) png_write_row(png, &rgb[static_cast<std::size_t>(y) * w * 3]);
    png_write_end(png, nullptr);
    written = true;
  }
  png_destroy_write_struct(&png, &info);
  std::fclose(file);
  return written;
}

}  // namespace tavik::testing
