#pragma once
// A clock the tests move by hand; it can also move on a little at each read,
// as a real one does between two reads.

#include <chrono>
#include <memory>
#include <utility>

#include "calendar_time/calendar_clock.h"

namespace qim::vantrel_widgets::vantrel_calendar::testing {

class ManualClock final : public calendar_time::CalendarClock {
 public:
  std::chrono::steady_clock::time_point monotonic_now() const override { return std::exchange(steady, steady + per_read); }
  calendar_time::UtcTime utc_now() const override { return utc; }
  void advance(std::chrono::nanoseconds d) {
    steady += d;
    utc += std::chrono::duration_cast<calendar_time::UtcTime::duration>(d);
  }

  mutable std::chrono::steady_clock::time_point steady{std::chrono::hours(1000)};
  /// How far the monotonic time moves on at each read (none unless set).
  std::chrono::nanoseconds per_read{0};
  calendar_time::UtcTime utc{};
};

}  // namespace qim::vantrel_widgets::vantrel_calendar::testing
