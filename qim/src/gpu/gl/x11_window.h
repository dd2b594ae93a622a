#pragma once
// A window of the X server seen through a connection of our own, so that the
// thread that presents can ask about and draw into it without touching the
// window system library's state, which belongs to the UI thread.

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "gpu/commands.h"

namespace qim::platform {
struct XlibApi;
}

namespace qim::gpu::gl {

class X11Window {
 public:
  /// Opens a connection for the X11 window behind an SDL window; call on the
  /// thread that owns the SDL window. Nothing when the window is not on X11 or
  /// its display cannot be reached; then `why` (when given) says which.
  static std::shared_ptr<X11Window> open(void* sdl_window, std::string* why = nullptr);
  ~X11Window();
  X11Window(const X11Window&) = delete;
  X11Window& operator=(const X11Window&) = delete;

  /// The X display connection (`Display*`) and window id, for EGL.
  void* display() const { return m_display; }
  unsigned long window() const { return m_window; }

  struct State {
    std::uint32_t width = 0, height = 0;
    bool viewable = false;
  };
  /// The window's current size and whether it is mapped and shown; a round trip.
  std::optional<State> state() const;
  /// What the server paints where nothing has been drawn yet (as on mapping):
  /// sRGB bytes.
  void set_background(std::array<std::uint8_t, 3> rgb);
  /// Maps the window and waits (at most `timeout_ms`) until it is shown.
  bool map_and_wait(int timeout_ms);
  /// Waits until the server has handled every request of this connection
  /// (EGL draws through it), so a presented frame is on screen.
  void sync() const;
  /// Whether the server lost some of the window's pixels (it was uncovered
  /// or mapped again) since the last call, so they must all be shown again.
  bool take_exposed();
  /// Whether the server reported a change of the window's size, place or
  /// state (configured, mapped, unmapped, destroyed) since the last call, so
  /// `state` may answer differently; no round trip.
  bool take_structure_changed();
  /// The pixel the screen shows at a window position (tests and screenshots).
  std::optional<std::array<std::uint8_t, 3>> pixel(int x, int y) const;
  /// Every pixel the screen shows of the window, rows top first, RGB bytes;
  /// nothing while it is not shown (tests and screenshots).
  std::optional<std::vector<std::uint8_t>> pixels() const;
  /// Whether `put_pixels` can draw into the window: a 24-bit true- or
  /// direct-colour visual with red, green and blue in the bytes of a 32-bit pixel.
  bool takes_pixels();
  /// Draws `width` x `height` pixels at (`x`, `y`) of the window from `bgrx`:
  /// rows top first, four bytes a pixel (blue, green, red, unused), rows
  /// `bytes_per_row` apart (0: `width` pixels). Nothing when `takes_pixels`
  /// is false.
  void put_pixels(std::int32_t x, std::int32_t y, std::uint32_t width, std::uint32_t height,
                  const std::uint8_t* bgrx, std::size_t bytes_per_row = 0);
  /// Moves the pixels the window shows in `move.from` by (dx, dy), within
  /// the server. Gives back the areas (where they land) the server could not
  /// read, being covered or off the screen: the caller draws those itself.
  std::vector<PixelArea> move_pixels(const PixelMove& move);

 private:
  X11Window(const platform::XlibApi& x, void* display, unsigned long window)
      : m_x(x), m_display(display), m_window(window) {}
  const platform::XlibApi& m_x;  // found before the window opened; kept, as Xlib is, for the process
  void* m_display;
  unsigned long m_window;
  std::optional<bool> m_takes_pixels;  // asked once: a window keeps its visual
  void* m_visual = nullptr;            // the window's, once it takes pixels
  void* m_gc = nullptr;                // made with the first put
};

}  // namespace qim::gpu::gl
