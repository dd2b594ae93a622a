/*
 * Reads pixels of the X root window through one connection that each object opens and closes
 * itself. Single reads go through a watched box, whose one captured image answers many of them
 * until it grows stale; a point outside the box costs its own request. Whole-box reads and PNG
 * captures bypass that image and ask the server anew. Both paths extract colours with the same
 * helpers, and without a display the reads give black or empty results and the PNG writers false.
 */
#include "testing/local_services/tests/display_pixels.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <algorithm>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <vector>

#include "vantrel_image_processing/image_encode.h"

namespace tavik::testing {

namespace {

// Expects red, green and blue in the low 24 bits and ignores anything above them: 0x00E6EEFB gives
// {230, 238, 251}.
Rgb rgb_of(unsigned long p) { return {int((p >> 16) & 0xff), int((p >> 8) & 0xff), int(p & 0xff)}; }

// A pixel of an image the server sent, read straight from its bytes in the
// usual 32-bit little-endian layout (a call per pixel costs most of a
// screenshot otherwise).
unsigned long pixel_of(XImage* image, int x, int y) {
  // Other layouts take the slower XGetPixel, which handles any depth and byte order. Rows are
  // stepped by bytes_per_line, since a row may be padded.
  if (image->bits_per_pixel == 32 && image->byte_order == LSBFirst) {
    std::uint32_t p;
    std::memcpy(&p, image->data + std::ptrdiff_t(y) * image->bytes_per_line + std::ptrdiff_t(x) * 4, sizeof(p));
    return p;
  }
  return XGetPixel(image, x, y);
}

}  // namespace

struct DisplayPixels::Watched {
  static constexpr auto kFresh = std::chrono::milliseconds(10);
  int x = 0, y = 0, w = 0, h = 0;
  XImage* image = nullptr;
  std::chrono::steady_clock::time_point taken;

  ~Watched() { drop(); }
  void drop() {
    // The pointer is cleared below because drop() runs again, before a new capture and on
    // destruction, and must not free the image twice.
    if (image) XDestroyImage(image);
    image = nullptr;
  }
  // Half-open on both axes: with x = 10 and w = 5 it holds columns 10 to 14.
  bool holds(int px, int py) const { return px >= x && py >= y && px < x + w && py < y + h; }
};

DisplayPixels::DisplayPixels() : m_display(XOpenDisplay(nullptr)) {}

DisplayPixels::~DisplayPixels() {
  m_watched.reset();
  if (m_display) XCloseDisplay(static_cast<Display*>(m_display));
}

void DisplayPixels::watch(int x, int y, int w, int h) {
  // Only what lies on the screen can be read.
  if (auto* display = static_cast<Display*>(m_display)) {
    const int screen = DefaultScreen(display);
    // The far edges are taken before x and y are clamped, so a box hanging off the left loses
    // width instead of shifting: x = -10, w = 100 becomes x = 0, w = 90.
    const int right = std::min(x + w, DisplayWidth(display, screen));
    const int bottom = std::min(y + h, DisplayHeight(display, screen));
    x = std::max(x, 0);
    y = std::max(y, 0);
    w = right - x;
    h = bottom - y;
  }
  // The old box goes even when the new one is empty, so an empty box turns watching off.
  m_watched.reset();
  if (w <= 0 || h <= 0) return;
  m_watched = std::make_unique<Watched>();
  m_watched->x = x, m_watched->y = y, m_watched->w = w, m_watched->h = h;
}

Rgb DisplayPixels::at(int x, int y) const {
  auto* display = static_cast<Display*>(m_display);
  if (!display) return {};
  if (Watched* box = m_watched.get(); box && box->holds(x, y)) {
    const auto now = std::chrono::steady_clock::now();
    if (!box->image || now - box->taken > Watched::kFresh) {
      box->drop();
      box->image = XGetImage(display, DefaultRootWindow(display), box->x, box->y, box->w, box->h, AllPlanes, ZPixmap);
      // Fresh from when it arrived: a large box can take longer to come
      // than it stays fresh.
      box->taken = std::chrono::steady_clock::now();
    }
    // If the capture failed, the single-pixel read below is tried, and the next read in the box
    // tries a capture again.
    if (box->image) return rgb_of(pixel_of(box->image, x - box->x, y - box->y));
  }
  XImage* image = XGetImage(display, DefaultRootWindow(display), x, y, 1, 1, AllPlanes, ZPixmap);
  // Black also stands for a failed read, so a caller can't tell the two apart.
  if (!image) return {};
  const unsigned long p = XGetPixel(image, 0, 0);
  XDestroyImage(image);
  return rgb_of(p);
}

std::vector<Rgb> DisplayPixels::area(int x, int y, int w, int h) const {
  auto* display = static_cast<Display*>(m_display);
  if (!display || w <= 0 || h <= 0) return {};
  XImage* image = XGetImage(display, DefaultRootWindow(display), x, y, w, h, AllPlanes, ZPixmap);
  if (!image) return {};
  std::vector<Rgb> out;
  out.reserve(std::size_t(w) * std::size_t(h));
  for (int row = 0; row < h; ++row) {
    for (int column = 0; column < w; ++column) {
      out.push_back(rgb_of(pixel_of(image, column, row)));
    }
  }
  XDestroyImage(image);
  return out;
}

std::vector<std::uint32_t> DisplayPixels::grab(int x, int y, int width, int height) const {
  std::vector<std::uint32_t> out;
  // An unreadable box gives an empty result; {230, 238, 251} packs to 0xE6EEFB.
  for (const Rgb& p : area(x, y, width, height)) {
    out.push_back(std::uint32_t(p.r) << 16 | std::uint32_t(p.g) << 8 | std::uint32_t(p.b));
  }
  return out;
}

bool DisplayPixels::save_png(const std::filesystem::path& file) const {
  auto* display = static_cast<Display*>(m_display);
  if (!display) return false;
  const int screen = DefaultScreen(display);
  return save_png(file, 0, 0, DisplayWidth(display, screen), DisplayHeight(display, screen));
}

bool DisplayPixels::save_png(const std::filesystem::path& file, int x, int y, int w, int h) const {
  auto* display = static_cast<Display*>(m_display);
  if (!display || w <= 0 || h <= 0) return false;
  XImage* image = XGetImage(display, DefaultRootWindow(display), x, y, w, h, AllPlanes, ZPixmap);
  if (!image) return false;
  std::vector<std::uint8_t> rgba(std::size_t(w) * h * 4);
  for (int row = 0; row < h; ++row) {
    for (int column = 0; column < w; ++column) {
      const unsigned long p = pixel_of(image, column, row);
      std::uint8_t* out = &rgba[(std::size_t(row) * w + column) * 4];
      out[0] = (p >> 16) & 0xff;
      out[1] = (p >> 8) & 0xff;
      out[2] = p & 0xff;
      // Opaque by hand: the byte above red is not used as alpha.
      out[3] = 0xff;
    }
  }
  XDestroyImage(image);
  const auto png = qim::vantrel_image_processing::encode_png(rgba, w, h);
  if (!png) return false;
  std::ofstream out(file, std::ios::binary);
  out.write(reinterpret_cast<const char*>(png->data()), static_cast<std::streamsize>(png->size()));
  // False too when the file could not be opened, as the stream is then already in a failed state.
  return bool(out);
}

}  // namespace tavik::testing
