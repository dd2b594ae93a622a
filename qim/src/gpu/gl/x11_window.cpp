#include "gpu/gl/x11_window.h"

#include <limits>
#include <SDL_syswm.h>

#include <chrono>
#include <string>
#include <thread>

#include "platform/sdl_api/sdl_api.h"
#include "platform/xlib_api/xlib_api.h"

namespace qim::gpu::gl {

std::shared_ptr<X11Window> X11Window::open(void* sdl_window, std::string* why) {
  const auto refuse = [&](std::string reason) {
    if (why) *why = std::move(reason);
    return nullptr;
  };
  if (!sdl_window) return refuse("no window");
  std::string unavailable;
  const platform::SdlApi* sdl = platform::sdl_api(&unavailable);
  if (!sdl) return refuse(unavailable);
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (!sdl->GetWindowWMInfo(static_cast<SDL_Window*>(sdl_window), &info)) {
    const char* driver = sdl->GetCurrentVideoDriver();
    return refuse(std::string("the window system info is unavailable from the ") + (driver ? driver : "(no)") +
                  " video driver: " + sdl->GetError());
  }
  if (info.subsystem != SDL_SYSWM_X11) return refuse("the window is not an X11 window");
  const platform::XlibApi* x = platform::xlib_api(&unavailable);
  if (!x) return refuse(unavailable);
  // The same server the window lives on, through a connection of our own. A
  // busy server can turn a new connection away for a moment: try again briefly.
  const char* name = x->XDisplayString(info.info.x11.display);
  for (int attempt = 0; attempt < 20; ++attempt) {
    if (Display* display = x->XOpenDisplay(name)) {
      // Lost pixels and changes of size or state are reported to every
      // connection that asks, this one included; the window's own connection
      // keeps its choice of events.
      x->XSelectInput(display, info.info.x11.window, ExposureMask | StructureNotifyMask);
      return std::shared_ptr<X11Window>(new X11Window(*x, display, info.info.x11.window));
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  return refuse(std::string("the display ") + (name ? name : "(unnamed)") + " cannot be opened");
}

X11Window::~X11Window() {
  if (m_gc) m_x.XFreeGC(static_cast<Display*>(m_display), static_cast<GC>(m_gc));
  m_x.XCloseDisplay(static_cast<Display*>(m_display));
}

std::optional<X11Window::State> X11Window::state() const {
  XWindowAttributes a;
  if (!m_x.XGetWindowAttributes(static_cast<Display*>(m_display), m_window, &a)) return std::nullopt;
  return State{static_cast<std::uint32_t>(a.width > 0 ? a.width : 0),
               static_cast<std::uint32_t>(a.height > 0 ? a.height : 0), a.map_state == IsViewable};
}

void X11Window::set_background(std::array<std::uint8_t, 3> rgb) {
  auto* display = static_cast<Display*>(m_display);
  XWindowAttributes a;
  if (!m_x.XGetWindowAttributes(display, m_window, &a) || !a.visual) return;
  // The pixel of a true-colour visual, from its channel masks; bits outside
  // the three channels (alpha on a 32-bit visual) are set: opaque.
  const auto place = [](std::uint8_t value, unsigned long mask) {
    if (mask == 0) return 0ul;
    int shift = 0;
    while (((mask >> shift) & 1u) == 0) ++shift;
    const unsigned long max = mask >> shift;
    return ((static_cast<unsigned long>(value) * max + 127) / 255) << shift;
  };
  const unsigned long channels = a.visual->red_mask | a.visual->green_mask | a.visual->blue_mask;
  const unsigned long all = a.depth >= 32 ? 0xfffffffful : (1ul << a.depth) - 1;
  const unsigned long pixel = place(rgb[0], a.visual->red_mask) | place(rgb[1], a.visual->green_mask) |
                              place(rgb[2], a.visual->blue_mask) | (all & ~channels);
  m_x.XSetWindowBackground(display, m_window, pixel);
  m_x.XFlush(display);
}

bool X11Window::map_and_wait(int timeout_ms) {
  m_x.XMapWindow(static_cast<Display*>(m_display), m_window);
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
  for (;;) {
    const auto shown = state();
    if (!shown) return false;
    if (shown->viewable) return true;
    if (std::chrono::steady_clock::now() >= deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
}

void X11Window::sync() const { m_x.XSync(static_cast<Display*>(m_display), False); }

bool X11Window::take_exposed() {
  auto* display = static_cast<Display*>(m_display);
  XEvent event;
  bool exposed = false;
  while (m_x.XCheckTypedWindowEvent(display, m_window, Expose, &event)) exposed = true;
  return exposed;
}

bool X11Window::take_structure_changed() {
  auto* display = static_cast<Display*>(m_display);
  XEvent event;
  bool changed = false;
  while (m_x.XCheckWindowEvent(display, m_window, StructureNotifyMask, &event)) changed = true;
  return changed;
}

namespace {

std::array<std::uint8_t, 3> rgb_of(XImage* image, int x, int y) {
  const unsigned long p = XGetPixel(image, x, y);
  const auto channel = [&](unsigned long mask) {
    if (mask == 0) return std::uint8_t{0};
    int shift = 0;
    while (((mask >> shift) & 1u) == 0) ++shift;
    const unsigned long max = mask >> shift;
    return static_cast<std::uint8_t>(((p & mask) >> shift) * 255 / max);
  };
  return {channel(image->red_mask), channel(image->green_mask), channel(image->blue_mask)};
}

}  // namespace

std::optional<std::array<std::uint8_t, 3>> X11Window::pixel(int x, int y) const {
  auto* display = static_cast<Display*>(m_display);
  // Only a shown window has contents to read; asking otherwise is a protocol error.
  const auto shown = state();
  if (!shown || !shown->viewable || x < 0 || y < 0 || static_cast<std::uint32_t>(x) >= shown->width ||
      static_cast<std::uint32_t>(y) >= shown->height)
    return std::nullopt;
  XImage* image = m_x.XGetImage(display, m_window, x, y, 1, 1, AllPlanes, ZPixmap);
  if (!image) return std::nullopt;
  const auto rgb = rgb_of(image, 0, 0);
  XDestroyImage(image);
  return rgb;
}

std::optional<std::vector<std::uint8_t>> X11Window::pixels() const {
  const auto shown = state();
  if (!shown || !shown->viewable || shown->width == 0 || shown->height == 0) return std::nullopt;
  XImage* image = m_x.XGetImage(static_cast<Display*>(m_display), m_window, 0, 0, shown->width, shown->height,
                                AllPlanes, ZPixmap);
  if (!image) return std::nullopt;
  std::vector<std::uint8_t> out;
  out.reserve(std::size_t{shown->width} * shown->height * 3);
  for (std::uint32_t y = 0; y < shown->height; ++y)
    for (std::uint32_t x = 0; x < shown->width; ++x) {
      const auto rgb = rgb_of(image, static_cast<int>(x), static_cast<int>(y));
      out.insert(out.end(), rgb.begin(), rgb.end());
    }
  XDestroyImage(image);
  return out;
}

bool X11Window::takes_pixels() {
  if (m_takes_pixels) return *m_takes_pixels;
  auto* display = static_cast<Display*>(m_display);
  XWindowAttributes a;
  // Direct colour (what SDL picks on some servers) takes the same pixels,
  // passed through the window's colour map as the driver's own would be.
  m_takes_pixels = m_x.XGetWindowAttributes(display, m_window, &a) && a.visual && a.depth == 24 &&
                   (a.visual->c_class == TrueColor || a.visual->c_class == DirectColor) &&
                   a.visual->red_mask == 0xff0000 && a.visual->green_mask == 0xff00 && a.visual->blue_mask == 0xff;
  if (*m_takes_pixels) {
    // The server's pixels of that depth must be 32 bits wide, not packed in three bytes.
    char probe[4] = {};
    XImage* image = m_x.XCreateImage(display, a.visual, 24, ZPixmap, 0, probe, 1, 1, 32, 4);
    m_takes_pixels = image && image->bits_per_pixel == 32;

    if (image) {
      image->data = nullptr;
      XDestroyImage(image);
    }
    m_visual = a.visual;
  }
  return *m_takes_pixels;
}

void X11Window::put_pixels(std::int32_t x, std::int32_t y, std::uint32_t width, std::uint32_t height,
                           const std::uint8_t* bgrx, std::size_t bytes_per_row) {
  if (bytes_per_row == 0) bytes_per_row = std::size_t{width} * 4;
  if (!takes_pixels() || width == 0 || height == 0 || !bgrx || bytes_per_row < std::size_t{width} * 4 ||
      bytes_per_row > static_cast<std::size_t>(std::numeric_limits<int>::max()))
    return;
  auto* display = static_cast<Display*>(m_display);
  if (!m_gc) m_gc = m_x.XCreateGC(display, m_window, 0, nullptr);
  // Xlib only reads an image it puts; its data pointer is not const.
  XImage* image = m_x.XCreateImage(display, static_cast<Visual*>(m_visual), 24, ZPixmap, 0,
                                   reinterpret_cast<char*>(const_cast<std::uint8_t*>(bgrx)), width, height, 32,
                                   static_cast<int>(bytes_per_row));
  if (!image) return;
  // The bytes are in memory order blue, green, red: a little-endian pixel,
  // which Xlib turns into the server's order if that differs.
  image->byte_order = LSBFirst;
  m_x.XPutImage(display, m_window, static_cast<GC>(m_gc), image, 0, 0, x, y, width, height);
  image->data = nullptr;  // the caller's bytes
  XDestroyImage(image);
}

std::vector<PixelArea> X11Window::move_pixels(const PixelMove& move) {
  auto* display = static_cast<Display*>(m_display);
  const PixelArea to = move.to();
  if (!m_gc) m_gc = m_x.XCreateGC(display, m_window, 0, nullptr);
  // With graphics exposures on (a new GC's default) the server answers the
  // copy with one GraphicsExpose per area it could not fill, or NoExpose.
  m_x.XCopyArea(display, m_window, m_window, static_cast<GC>(m_gc), static_cast<int>(move.from.x),
                static_cast<int>(move.from.y), move.from.width, move.from.height, static_cast<int>(to.x),
                static_cast<int>(to.y));
  std::vector<PixelArea> lost;
  const auto answer = [](Display*, XEvent* e, XPointer window) {
    const auto id = *reinterpret_cast<const Window*>(window);
    return static_cast<Bool>((e->type == GraphicsExpose && e->xgraphicsexpose.drawable == id) ||
                             (e->type == NoExpose && e->xnoexpose.drawable == id));
  };
  for (;;) {
    XEvent e;
    m_x.XIfEvent(display, &e, answer, reinterpret_cast<XPointer>(&m_window));
    if (e.type == NoExpose) break;
    const XGraphicsExposeEvent& g = e.xgraphicsexpose;
    if (g.x >= 0 && g.y >= 0 && g.width > 0 && g.height > 0)
      lost.push_back({static_cast<std::uint32_t>(g.x), static_cast<std::uint32_t>(g.y),
                      static_cast<std::uint32_t>(g.width), static_cast<std::uint32_t>(g.height)});
    if (g.count == 0) break;
  }
  return lost;
}

}  // namespace qim::gpu::gl
