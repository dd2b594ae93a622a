#pragma once
// The event loop of the UI thread and the handler it drives. The SDL adaptor
// implements it for real windows; handlers are tested by calling them with a
// fake loop (fake_event_loop.h).

#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "base/error.h"
#include "platform/window.h"
#include "platform/window_event.h"
#include "platform/events/runtime_event.h"
#include "platform/events/runtime_event_channel.h"

namespace qim::platform {

using Instant = std::chrono::steady_clock::time_point;

/// The primary monitor's full rectangle in physical pixels and its scale.
struct MonitorInfo {
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  double scale = 1.0;  // effective DPI / 96, 1.0 when unknown
};

/// What a handler may do while the loop calls it.
class ActiveEventLoop {
 public:
  virtual ~ActiveEventLoop() = default;
  virtual Result<std::shared_ptr<Window>> create_window(const WindowAttributes& attributes) = 0;
  /// Wait for the next event without a deadline.
  virtual void set_wait() = 0;
  /// Wait for the next event or until `deadline`, whichever comes first.
  virtual void set_wait_until(Instant deadline) = 0;
  /// Ends the loop after the current callback.
  virtual void exit() = 0;
  virtual bool exiting() const = 0;
  /// None when the system cannot tell.
  virtual std::optional<MonitorInfo> primary_monitor() const = 0;
  /// Text on the clipboard; empty when none.
  virtual std::string clipboard_text() const = 0;
};

class ApplicationHandler {
 public:
  virtual ~ApplicationHandler() = default;
  virtual void resumed(ActiveEventLoop& loop) = 0;
  virtual void suspended(ActiveEventLoop& loop) = 0;
  virtual void window_event(ActiveEventLoop& loop, std::uint64_t window, const WindowEvent& event) = 0;
  virtual void user_event(ActiveEventLoop& loop, vantrel_app::RuntimeEvent event) = 0;
  /// Once per loop iteration after all pending events.
  virtual void about_to_wait(ActiveEventLoop& loop) = 0;
};

class EventLoop {
 public:
  virtual ~EventLoop() = default;
  /// The sending end of the loop's runtime event channel; each send wakes the loop.
  virtual vantrel_app::RuntimeEventProxy create_proxy() = 0;
  /// Runs until a handler calls exit(). Resumed is delivered once at the start.
  virtual Result<void> run(ApplicationHandler& handler) = 0;
};

/// Text on the system clipboard; empty when none (UI thread).
std::string system_clipboard_text();

/// The SDL-backed loop; fails when no display can be opened.
Result<std::unique_ptr<EventLoop>> create_sdl_event_loop();

/// Milliseconds to wait for `deadline`, rounded up so the loop never wakes early.
int wait_timeout_ms(Instant now, Instant deadline);

}  // namespace qim::platform
