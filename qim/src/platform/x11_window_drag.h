#pragma once
// Hands an interactive move or resize of a frameless window to the X11 window
// manager (_NET_WM_MOVERESIZE), as a press on a system title bar would.

struct SDL_Window;

namespace qim::platform {

/// The window manager's direction codes: 0 top-left ... 7 left, 8 move.
enum class X11MoveResize : int {
  TopLeft = 0, Top = 1, TopRight = 2, Right = 3, BottomRight = 4, Bottom = 5, BottomLeft = 6, Left = 7, Move = 8,
};

/// Makes Xlib safe to call from several threads (the render worker presents
/// while the UI thread handles events). Must precede every other Xlib call.
void x11_enable_threads();

/// False when the window is not an X11 window.
bool x11_begin_move_resize(SDL_Window* window, X11MoveResize direction);

}  // namespace qim::platform
