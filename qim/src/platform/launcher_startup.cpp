/*
 * Carries the launcher's startup id from the environment to the first window shown.
 * launcher_take_startup_id stores it and launcher_show_window uses it up, so the id must be taken
 * before a window is shown. On X11 the window gets the id as a property, is shown, and then the
 * closing message goes to the root window in pieces. Setting the window class is separate and only
 * touches the environment.
 */
#include "platform/launcher_startup.h"

#include <SDL_syswm.h>
#include <X11/Xatom.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "platform/sdl_api/sdl_api.h"
#include "platform/xlib_api/xlib_api.h"

namespace qim::platform {
namespace {

// Taken before any thread starts; read and cleared on the UI thread only.
std::string& startup_id() {
  static std::string id;
  return id;
}

// The first piece goes out under the BEGIN type and the rest under the other, which tells a
// receiver where a message starts; the shared window value ties the pieces together.
void send_startup_message(const XlibApi& x, Display* display, ::Window window, std::string_view message) {
  const Atom begin = x.XInternAtom(display, "_NET_STARTUP_INFO_BEGIN", False);
  const Atom more = x.XInternAtom(display, "_NET_STARTUP_INFO", False);
  const ::Window root = DefaultRootWindow(display);
  bool first = true;
  for (const auto& piece : startup_message_pieces(message)) {
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.display = display;
    event.xclient.window = window;
    event.xclient.message_type = first ? begin : more;
    // Format 8 makes the event's data 20 single bytes, exactly one piece.
    event.xclient.format = 8;
    std::memcpy(event.xclient.data.b, piece.data(), piece.size());
    x.XSendEvent(display, root, False, PropertyChangeMask, &event);
    first = false;
  }
}

}  // namespace

void launcher_set_window_class(const char* window_class) {
  // SDL reads these when its video starts; a class the user set stays.
  ::setenv("SDL_VIDEO_X11_WMCLASS", window_class, 0);
  ::setenv("SDL_VIDEO_WAYLAND_WMCLASS", window_class, 0);
}

void launcher_take_startup_id() {
  if (const char* id = std::getenv("DESKTOP_STARTUP_ID")) {
    // Copied before the variable is removed, since getenv's pointer need not stay valid after
    // that.
    startup_id() = id;
    ::unsetenv("DESKTOP_STARTUP_ID");
  }
}

void launcher_show_window(SDL_Window* window) {
  // Emptied before the checks below, so the id is used up even when this window is not on X11.
  const std::string id = std::exchange(startup_id(), std::string());
  SDL_SysWMinfo info;
  // SDL requires the caller's version in the struct before it fills in the rest.
  SDL_VERSION(&info.version);
  if (id.empty() || !sdl().GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) {
    sdl().ShowWindow(window);
    return;
  }
  const XlibApi& x = xlib();
  Display* display = info.info.x11.display;
  const ::Window x_window = info.info.x11.window;
  // The window manager ties the window to the notice by this property, read
  // when the window is mapped.
  x.XChangeProperty(display, x_window, x.XInternAtom(display, "_NET_STARTUP_ID", False),
                    x.XInternAtom(display, "UTF8_STRING", False), 8, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(id.data()), static_cast<int>(id.size()));
  sdl().ShowWindow(window);
  send_startup_message(x, display, x_window, startup_remove_message(id));
  // Xlib buffers requests, so without the flush the messages could wait for later traffic.
  x.XFlush(display);
}

std::string startup_remove_message(std::string_view id) {
  std::string message = "remove: ID=";
  // A plain id is appended as it is, while a"b becomes "a\"b" with the outer quotes. An empty id
  // is quoted too, so the field is never blank.
  if (id.find_first_of(" \"\\") == std::string_view::npos && !id.empty()) return message.append(id);
  message += '"';
  for (char c : id) {
    if (c == '"' || c == '\\') message += '\\';
    message += c;
  }
  return message += '"';
}

std::vector<std::array<char, 20>> startup_message_pieces(std::string_view message) {
  // One is added for the closing zero byte, then the division rounds up: 19 characters fill one
  // piece, 20 need a second that holds only zeros.
  std::vector<std::array<char, 20>> pieces((message.size() + 1 + 19) / 20);
  for (auto& piece : pieces) piece.fill(0);
  for (std::size_t i = 0; i < message.size(); ++i) pieces[i / 20][i % 20] = message[i];
  return pieces;
}

}  // namespace qim::platform
