#pragma once
// The process-wide slot through which every thread reaches the UI thread, and
// frame demand built on it. Only the UI thread owns windows, the controller
// and the host; everyone else posts a RuntimeEvent here.

#include <atomic>
#include <optional>

#include "platform/events/runtime_event.h"
#include "platform/events/runtime_event_channel.h"

namespace qim::vantrel_app {

/// Run function, UI thread, once the event loop exists: replaces any proxy
/// already installed.
void runtime_event_proxy_install(RuntimeEventProxy proxy);
/// Run function, after the event loop has ended: leaves the slot empty.
void runtime_event_proxy_clear();
/// A copy of the installed proxy, or none while the slot is empty. The slot's
/// lock is held only for the copy, never while sending.
std::optional<RuntimeEventProxy> runtime_event_proxy_clone();
/// Lock, copy, unlock, send. False when no proxy is installed or the loop is gone.
bool runtime_post_event(RuntimeEvent event);

/// True while a Wake has been posted and the UI thread has not begun handling it.
std::atomic<bool>& wake_pending();

/// Any thread: asks for a frame. A burst of requests costs one Wake until the
/// UI thread takes it; requests while no proxy is installed are dropped.
void runtime_request_frame();

/// Any thread: posts a command for the main window; every command is posted.
void runtime_post_window_command(WindowCommand command);

/// UI thread only: the system's interactive move or resize of the main window
/// owns the mouse, so pointer moves are not routed meanwhile.
bool window_drag_pending();
void set_window_drag_pending(bool pending);

/// UI thread only: whether the main window's first frame is on screen. Work
/// that only an animation needs waits for it, so that frame comes sooner.
bool main_window_first_frame_shown();
void set_main_window_first_frame_shown(bool shown);

/// The waker handed to the application with its runtime services; both
/// operations raise frame demand. Virtual so the application holds it as a
/// service object like the others.
class UiWaker {
 public:
  virtual ~UiWaker() = default;
  /// Called after a background task changed shared state.
  virtual void wake();
  virtual void request_frame();
};

}  // namespace qim::vantrel_app
