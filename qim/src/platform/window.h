#pragma once
// A native top-level window as the runtime sees it. The SDL adaptor and the
// fake window of the tests both implement it, so the application handler and
// the render dispatch run the same code against either.

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "platform/window_icon.h"
#include "platform/events/window_command.h"

namespace qim::platform {

struct PhysicalSize {
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  bool operator==(const PhysicalSize&) const = default;
};

/// System cursor shapes.
enum class CursorIcon : std::uint8_t {
  Arrow = 0,
  Hand = 1,
  IBeam = 2,
  Crosshair = 3,
  ResizeWestEast = 4,
  ResizeNorthSouth = 5,
  ResizeNorthWestSouthEast = 6,
  ResizeNorthEastSouthWest = 7,
};

/// What a window is created with.
struct WindowAttributes {
  std::string title;
  bool decorations = true;  // the system's title bar and borders
  bool visible = false;
  double logical_width = 900.0;
  double logical_height = 1200.0;
  std::shared_ptr<const WindowIcon> icon;  // none keeps the system's default
};

class Window {
 public:
  virtual ~Window() = default;

  /// Identifies the window in events and in the window registry.
  virtual std::uint64_t id() const = 0;
  /// Client size in physical pixels (0 x 0 while minimised).
  virtual PhysicalSize inner_size() const = 0;
  /// The client area's top-left corner on the screen in physical pixels;
  /// none where the window system does not say.
  virtual std::optional<std::array<std::int32_t, 2>> inner_position() const { return std::nullopt; }
  /// Physical pixels per logical pixel.
  virtual double scale_factor() const = 0;
  virtual bool is_maximized() const = 0;
  virtual bool is_visible() const = 0;
  virtual void set_visible(bool visible) = 0;
  /// The icon the window system shows for the window, from now on.
  virtual void set_icon(const std::shared_ptr<const WindowIcon>& icon) = 0;
  /// Marks the window as wanting a redraw; the loop delivers RedrawRequested.
  virtual void request_redraw() = 0;

  virtual void set_ime_allowed(bool allowed) = 0;
  /// Candidate window placement, physical pixels from the client's top left.
  virtual void set_ime_cursor_area(std::int32_t x, std::int32_t y, std::uint32_t width,
                                   std::uint32_t height) = 0;

  virtual void minimize() = 0;
  virtual void maximize() = 0;
  /// Un-minimises, then un-maximises.
  virtual void restore() = 0;
  /// Shows the window if hidden, un-minimises it and raises it above the
  /// others with the input focus, as far as the window system lets a
  /// program; a window that cannot does nothing.
  virtual void bring_forward() {}
  virtual void set_always_on_top(bool on_top) = 0;
  /// Logical pixels.
  virtual void set_min_inner_size(std::uint32_t width, std::uint32_t height) = 0;
  /// Re-applies the current client size so that new size bounds take effect.
  virtual void reapply_inner_size() = 0;
  /// Hands the mouse to the window manager's interactive move; false when unsupported.
  virtual bool drag_move() = 0;
  /// The same for an interactive resize from `edge`.
  virtual bool drag_resize(vantrel_app::ResizeEdge edge) = 0;
  virtual void set_cursor(CursorIcon icon) = 0;

  /// The refresh rate of the display showing the window, or none when the
  /// system cannot tell (0 Hz is reported as 0).
  virtual std::optional<std::uint32_t> refresh_rate_millihertz() const = 0;

  /// The windowing layer's own window object, for the renderer's surface
  /// (an SDL_Window* for the SDL adaptor, null for the fake).
  virtual void* native_window() const = 0;
};

}  // namespace qim::platform
