#pragma once
// Losing the X display or the window underneath the run. Xlib's own answer to
// either is to print a message and exit the process on the spot; here a lost
// connection ends the run through the failure path (a start-up log line that
// names the display), and a window destroyed by another program is reported
// to the event loop instead of killing the process with a protocol error.

struct SDL_Window;
struct SDL_SysWMmsg;

namespace qim::platform {

/// Installs the connection-loss and protocol-error handlers. Call before the
/// windowing layer starts: it wraps the handler it finds and puts it back when
/// it shuts down, so errors flushed by its last requests still come here.
void x11_watch_display_loss();

/// Asks the windowing layer for the raw events that carry destroy notices.
/// Call once it has started.
void x11_watch_window_events();

/// Watches the X window behind `window` for destruction by another program;
/// gives its id (0 when the window is not an X11 window). Returns once the
/// server has made the window. Call right after creating it.
unsigned long x11_track_window(SDL_Window* window);

/// Stops watching `id` once the program has destroyed the window itself.
void x11_forget_window(unsigned long id);

/// Notes a destroy notice in a raw windowing-system event.
void x11_note_event(const SDL_SysWMmsg* message);

/// True once for each loss of a watched window since the last call.
bool x11_take_window_lost();

/// Whether the window `id` was destroyed by another program.
bool x11_window_gone(unsigned long id);

}  // namespace qim::platform
