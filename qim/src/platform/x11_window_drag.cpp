#include "platform/x11_window_drag.h"

#include <SDL_syswm.h>

#include "platform/sdl_api/sdl_api.h"
#include "platform/xlib_api/xlib_api.h"

namespace qim::platform {

void x11_enable_threads() {
  // Before SDL opens a display; without Xlib there is none to open.
  if (const XlibApi* x = xlib_api()) x->XInitThreads();
}

bool x11_begin_move_resize(SDL_Window* window, X11MoveResize direction) {
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (window == nullptr || !sdl().GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return false;
  const XlibApi& x = xlib();
  Display* display = info.info.x11.display;
  const ::Window x_window = info.info.x11.window;
  const ::Window root = DefaultRootWindow(display);

  ::Window root_return = 0;
  ::Window child_return = 0;
  int root_x = 0, root_y = 0, win_x = 0, win_y = 0;
  unsigned int mask = 0;
  x.XQueryPointer(display, x_window, &root_return, &child_return, &root_x, &root_y, &win_x, &win_y, &mask);
  // The press that started the drag grabbed the pointer for us; the window
  // manager can only take over once that grab is gone.
  x.XUngrabPointer(display, CurrentTime);

  XEvent event{};
  event.xclient.type = ClientMessage;
  event.xclient.window = x_window;
  event.xclient.message_type = x.XInternAtom(display, "_NET_WM_MOVERESIZE", False);
  event.xclient.format = 32;
  event.xclient.data.l[0] = root_x;
  event.xclient.data.l[1] = root_y;
  event.xclient.data.l[2] = static_cast<long>(direction);
  event.xclient.data.l[3] = Button1;
  event.xclient.data.l[4] = 1;  // a normal application
  x.XSendEvent(display, root, False, SubstructureRedirectMask | SubstructureNotifyMask, &event);
  x.XFlush(display);
  return true;
}

}  // namespace qim::platform
