#pragma once
// The frame clock: a thread that, while some window wants frames, waits for
// each display refresh and turns it into a FrameTick event for the UI thread.
// At most one tick event is in flight; ticks that arrive meanwhile only
// update the newest tick in the slot, which the UI thread reads when it
// handles the event. While no window wants frames the thread sleeps.

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>

#include "platform/events/runtime_event.h"

namespace qim::platform {
class VsyncSource;
}

namespace qim::vantrel_app::runtime {

struct FrameTickRecord {
  std::uint64_t sequence = 0;
  MonotonicInstant at;
  bool operator==(const FrameTickRecord&) const = default;
};

/// One frame clock. The process has one (below); tests make their own with a
/// vsync source they control.
class FrameClock {
 public:
  using Now = std::function<MonotonicInstant()>;
  FrameClock(std::unique_ptr<platform::VsyncSource> vsync, Now now);
  /// Stops and joins the thread (tests only; the process clock is never stopped).
  ~FrameClock();
  FrameClock(const FrameClock&) = delete;
  FrameClock& operator=(const FrameClock&) = delete;

  /// Starts the thread once; every call, for a new event loop, forgets a
  /// tick still pending for the one before.
  void start();
  void activate(bool active);
  std::uint64_t tick_sequence();
  /// UI thread, handling FrameTick: takes the newest tick and clears pending.
  std::optional<FrameTickRecord> take_tick();

 private:
  void run();

  std::unique_ptr<platform::VsyncSource> m_vsync;
  Now m_now;
  std::once_flag m_started;
  std::thread m_thread;

  std::atomic<bool> m_wanted{false};
  std::mutex m_state_mutex;
  std::condition_variable m_state_cv;
  bool m_active = false;
  bool m_stop = false;

  std::mutex m_tick_mutex;
  std::uint64_t m_sequence = 0;
  std::optional<FrameTickRecord> m_latest;
  bool m_pending = false;
};

/// The monotonic clock as frame ticks carry it.
MonotonicInstant monotonic_now();

// The process-wide frame clock, paced by the display's refresh interval.
/// Run function, before the event loop: starts the thread once.
void frame_clock_start();
void frame_scheduler_activate(bool active);
std::uint64_t frame_clock_tick_sequence();
std::optional<FrameTickRecord> frame_clock_take_tick();

}  // namespace qim::vantrel_app::runtime
