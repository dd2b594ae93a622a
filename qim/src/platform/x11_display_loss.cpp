#include "platform/x11_display_loss.h"

#include <SDL_syswm.h>

#include <algorithm>
#include <atomic>
#include <mutex>
#include <string>
#include <vector>

#include "base/fatal.h"
#include "base/quoted_text.h"
#include "platform/message_box.h"
#include "platform/sdl_api/sdl_api.h"
#include "platform/xlib_api/xlib_api.h"

namespace qim::platform {
namespace {

// Xlib calls the handlers on whichever thread met the error, so the window
// lists are shared under a lock (never held across an Xlib call).
std::mutex g_windows_mutex;
std::vector<unsigned long> g_watched;
// Windows destroyed from outside: their errors stay expected until the end,
// when the program's own clean-up touches them once more.
std::vector<unsigned long> g_gone;
std::atomic<bool> g_window_lost{false};
XErrorHandler g_previous_error_handler = nullptr;
// The windowing layer's connection, for flushing the errors its clean-up of a
// gone window causes while the handler above is still in place.
std::atomic<Display*> g_display{nullptr};

bool contains(const std::vector<unsigned long>& ids, unsigned long id) {
  return std::find(ids.begin(), ids.end(), id) != ids.end();
}

// Moves `id` to the gone list when it is watched; false when it is not ours.
bool mark_gone(unsigned long id) {
  std::lock_guard lock(g_windows_mutex);
  if (contains(g_gone, id)) return true;
  const auto it = std::find(g_watched.begin(), g_watched.end(), id);
  if (it == g_watched.end()) return false;
  g_watched.erase(it);
  g_gone.push_back(id);
  g_window_lost.store(true);
  return true;
}

// Must not return: Xlib exits the process when it does.
int on_connection_lost(Display* display) {
  mark_display_lost();
  const char* name = display ? DisplayString(display) : nullptr;
  fail_run("qim::platform: lost the connection to the display " + quoted_text(name ? name : ""));
}

bool any_gone() {
  std::lock_guard lock(g_windows_mutex);
  return !g_gone.empty();
}

int on_protocol_error(Display* display, XErrorEvent* error) {
  const bool window_gone = error->error_code == BadWindow || error->error_code == BadDrawable;
  if (window_gone && mark_gone(error->resourceid)) return 0;
  // Once a window is gone the run is ending; requests about what hung off it
  // (its graphics contexts, its surface) fail in turn and mean nothing more.
  if (any_gone()) return 0;
  return g_previous_error_handler ? g_previous_error_handler(display, error) : 0;
}

}  // namespace

void x11_watch_display_loss() {
  {
    // A new connection: the server hands out the ids of earlier ones again.
    std::lock_guard lock(g_windows_mutex);
    g_watched.clear();
    g_gone.clear();
    g_window_lost.store(false);
  }
  // Without Xlib there is no X display to lose.
  const XlibApi* x = xlib_api();
  if (x == nullptr) return;
  x->XSetIOErrorHandler(on_connection_lost);
  XErrorHandler previous = x->XSetErrorHandler(on_protocol_error);
  if (previous != on_protocol_error) g_previous_error_handler = previous;
}

void x11_watch_window_events() {
  // Destroy notices reach the program only as raw events.
  sdl().EventState(SDL_SYSWMEVENT, SDL_ENABLE);
}

unsigned long x11_track_window(SDL_Window* window) {
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (window == nullptr || !sdl().GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return 0;
  const unsigned long id = info.info.x11.window;
  g_display.store(info.info.x11.display);
  // Another thread wakes a waiting loop with an event sent to this window over
  // SDL's second connection, and the server keeps order within a connection
  // only: until it has made the window, such a wake-up can arrive first and
  // fail as a protocol error about a window that does not exist, whose report
  // reaches the program only later, when the window is no longer watched.
  xlib().XSync(info.info.x11.display, False);
  std::lock_guard lock(g_windows_mutex);
  std::erase(g_gone, id);
  g_watched.push_back(id);
  return id;
}

void x11_forget_window(unsigned long id) {
  if (id == 0) return;
  bool gone = false;
  {
    std::lock_guard lock(g_windows_mutex);
    std::erase(g_watched, id);
    gone = contains(g_gone, id);
  }
  // Shutting the windowing layer down puts Xlib's exiting handler back before
  // the last requests are flushed; their errors about the gone window must
  // arrive now.
  if (Display* display = g_display.load(); gone && display != nullptr) xlib().XSync(display, False);
}

void x11_note_event(const SDL_SysWMmsg* message) {
  if (message == nullptr || message->subsystem != SDL_SYSWM_X11) return;
  const XEvent& event = message->msg.x11.event;
  if (event.type == DestroyNotify) mark_gone(event.xdestroywindow.window);
}

bool x11_take_window_lost() { return g_window_lost.exchange(false); }

bool x11_window_gone(unsigned long id) {
  std::lock_guard lock(g_windows_mutex);
  return id != 0 && contains(g_gone, id);
}

}  // namespace qim::platform
