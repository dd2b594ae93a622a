#pragma once
// A clock the tests move by hand.

#include <chrono>
#include <memory>

#include "vantrel_widgets/vantrelCalendar/vantrel_calendar_db/calendar_clock.h"

namespace qim::vantrel_widgets::vantrel_calendar::testing {

class ManualClock final : public vantrel_calendar_db::CalendarClock {
 public:
  std::chrono::steady_clock::time_point monotonic_now() const override { return steady; }
  vantrel_calendar_db::UtcTime utc_now() const override { return utc; }
  void advance(std::chrono::nanoseconds d) {
    steady += d;
    utc += std::chrono::duration_cast<vantrel_calendar_db::UtcTime::duration>(d);
  }

  std::chrono::steady_clock::time_point steady{std::chrono::hours(1000)};
  vantrel_calendar_db::UtcTime utc{};
};

}  // namespace qim::vantrel_widgets::vantrel_calendar::testing
