#include "platform/vsync_source.h"

#include <atomic>
#include <thread>

namespace qim::platform {
namespace {
std::atomic<std::uint32_t> g_refresh_millihertz{0};
constexpr std::chrono::nanoseconds kFallbackInterval{8'333'333};
}  // namespace

std::uint32_t display_refresh_millihertz() { return g_refresh_millihertz.load(std::memory_order_relaxed); }
void set_display_refresh_millihertz(std::uint32_t millihertz) {
  g_refresh_millihertz.store(millihertz, std::memory_order_relaxed);
}

IntervalVsyncSource::IntervalVsyncSource(std::function<std::uint32_t()> refresh_millihertz)
    : m_refresh(std::move(refresh_millihertz)) {}

IntervalVsyncSource::Clock::time_point IntervalVsyncSource::next_deadline(Clock::time_point previous,
                                                                          Clock::time_point now,
                                                                          std::chrono::nanoseconds interval) {
  const Clock::time_point next = previous + interval;
  // Far behind (the clock was idle, or stalled): the beat starts again now.
  // Its grid is our own, not the display's, so waiting out an interval first
  // would only hold back the frame that woke it (a key after a rest).
  if (next + interval < now || previous == Clock::time_point{}) return now;
  return next;
}

bool IntervalVsyncSource::wait_for_vblank() {
  const std::uint32_t millihertz = m_refresh ? m_refresh() : 0;
  const std::chrono::nanoseconds interval =
      millihertz == 0 ? kFallbackInterval
                      : std::chrono::nanoseconds((1'000'000'000'000ull + millihertz / 2) / millihertz);
  m_deadline = next_deadline(m_deadline, Clock::now(), interval);
  std::this_thread::sleep_until(m_deadline);
  return true;
}

}  // namespace qim::platform
