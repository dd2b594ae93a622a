#pragma once
// Commands that the application's own window frame (caption buttons, drag
// areas, resize borders) sends to the native main window.

#include <cstdint>

namespace qim::vantrel_app {

enum class ResizeEdge : std::uint8_t {
  Left = 0,
  Right = 1,
  Top = 2,
  Bottom = 3,
  TopLeft = 4,
  TopRight = 5,
  BottomLeft = 6,
  BottomRight = 7,
};

enum class WindowCommandKind : std::uint8_t {
  Close = 0,
  Minimize = 1,
  Maximize = 2,
  Restore = 3,
  ToggleAlwaysOnTop = 4,
  SetMinInnerSize = 5,
  DragMove = 6,
  DragResize = 7,
  /// Shown, un-minimised and raised with the focus.
  BringForward = 8,
};

struct WindowCommand {
  WindowCommandKind kind = WindowCommandKind::Close;
  ResizeEdge edge = ResizeEdge::Left;  // used by DragResize
  std::uint32_t width = 0;             // logical pixels, used by SetMinInnerSize
  std::uint32_t height = 0;            // logical pixels, used by SetMinInnerSize

  bool operator==(const WindowCommand&) const = default;
};

/// The window-manager hit-test code of an edge (left 10 ... bottom-right 17),
/// the code a system resize started from that edge is announced with.
std::uint8_t resize_edge_hit_test_code(ResizeEdge edge);

}  // namespace qim::vantrel_app
