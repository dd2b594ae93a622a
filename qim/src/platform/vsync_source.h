#pragma once
// The frame clock's beat. Compositors here offer no portable "wait for the
// next composition" call, so the default source sleeps to absolute deadlines
// spaced by the display's refresh interval; tests substitute a source they
// release by hand.

#include <chrono>
#include <cstdint>
#include <functional>

namespace qim::platform {

class VsyncSource {
 public:
  virtual ~VsyncSource() = default;
  /// Blocks until the next display refresh; false when the source failed
  /// (the caller then paces itself).
  virtual bool wait_for_vblank() = 0;
};

/// The refresh rate of the main window's display in millihertz, 0 when
/// unknown. The windowing adaptor keeps it current; any thread may read it.
std::uint32_t display_refresh_millihertz();
void set_display_refresh_millihertz(std::uint32_t millihertz);

/// Sleeps to absolute deadlines at the display interval (8,333,333 ns when the
/// refresh rate is unknown), so that wake-up jitter does not accumulate.
class IntervalVsyncSource : public VsyncSource {
 public:
  using Clock = std::chrono::steady_clock;
  explicit IntervalVsyncSource(std::function<std::uint32_t()> refresh_millihertz = display_refresh_millihertz);
  bool wait_for_vblank() override;

  /// The deadline after `previous` for `interval`; `now` itself when there is
  /// no `previous` or the caller fell more than one interval behind (after
  /// resting or a stall), so the first beat after a rest comes at once.
  static Clock::time_point next_deadline(Clock::time_point previous, Clock::time_point now,
                                         std::chrono::nanoseconds interval);

 private:
  std::function<std::uint32_t()> m_refresh;
  Clock::time_point m_deadline{};
};

}  // namespace qim::platform
