#include "vantrel_app/frame_clock/frame_scheduler.h"

#include <chrono>
#include <utility>

#include "platform/vsync_source.h"
#include "platform/events/runtime_event_proxy.h"
#include "vantrel_app/runtime/worker_thread.h"

namespace qim::vantrel_app::runtime {

MonotonicInstant monotonic_now() {
  const auto ns = std::chrono::duration_cast<std::chrono::nanoseconds>(
                      std::chrono::steady_clock::now().time_since_epoch())
                      .count();
  return {static_cast<std::uint64_t>(ns / 1'000'000'000), static_cast<std::uint32_t>(ns % 1'000'000'000)};
}

FrameClock::FrameClock(std::unique_ptr<platform::VsyncSource> vsync, Now now)
    : m_vsync(std::move(vsync)), m_now(std::move(now)) {}

FrameClock::~FrameClock() {
  {
    std::lock_guard lock(m_state_mutex);
    m_stop = true;
  }
  m_state_cv.notify_all();
  if (m_thread.joinable()) m_thread.join();
}

void FrameClock::start() {
  {
    // A tick posted to an earlier event loop was never taken by this one:
    // left pending, it would hold back every tick from the new loop.
    std::lock_guard lock(m_tick_mutex);
    m_pending = false;
    m_latest.reset();
  }
  // A failure on this thread is reported once and ends the process rather
  // than silently stopping every animation.
  std::call_once(m_started, [this] {
    m_thread = spawn_worker_thread("qim-frame-clock", "frame scheduler", "DWM frame scheduler", [this] { run(); });
  });
}

void FrameClock::activate(bool active) {
  m_wanted.exchange(active);
  {
    std::lock_guard lock(m_state_mutex);
    m_active = active;
  }
  if (active) m_state_cv.notify_one();
}

std::uint64_t FrameClock::tick_sequence() {
  std::lock_guard lock(m_tick_mutex);
  return m_sequence;
}

std::optional<FrameTickRecord> FrameClock::take_tick() {
  std::lock_guard lock(m_tick_mutex);
  m_pending = false;
  return std::exchange(m_latest, std::nullopt);
}

void FrameClock::run() {
  constexpr std::chrono::nanoseconds kFallbackPause{8'333'333};
  for (;;) {
    {
      std::unique_lock lock(m_state_mutex);
      m_state_cv.wait(lock, [&] { return m_active || m_stop; });
      if (m_stop) return;
    }
    if (!m_vsync->wait_for_vblank()) std::this_thread::sleep_for(kFallbackPause);
    // A deactivation during the wait suppresses this tick at once.
    if (!m_wanted.load()) continue;

    const MonotonicInstant now = m_now();
    bool was_pending = false;
    {
      std::lock_guard lock(m_tick_mutex);
      ++m_sequence;
      m_latest = FrameTickRecord{m_sequence, now};
      was_pending = m_pending;
      m_pending = true;
    }
    if (was_pending) continue;
    if (!runtime_post_event(RuntimeEvent::frame_tick(now))) {
      std::lock_guard lock(m_tick_mutex);
      m_pending = false;
    }
  }
}

namespace {

FrameClock& process_frame_clock() {
  // Never destroyed: the thread runs until the process ends.
  static FrameClock* clock = new FrameClock(std::make_unique<platform::IntervalVsyncSource>(), monotonic_now);
  return *clock;
}

}  // namespace

void frame_clock_start() { process_frame_clock().start(); }
void frame_scheduler_activate(bool active) { process_frame_clock().activate(active); }
std::uint64_t frame_clock_tick_sequence() { return process_frame_clock().tick_sequence(); }
std::optional<FrameTickRecord> frame_clock_take_tick() { return process_frame_clock().take_tick(); }

}  // namespace qim::vantrel_app::runtime
