#pragma once
// Where the calendar views and the data behind them read the time. Tests
// install a clock of their own so that window ages and slow-operation logs
// are exact.

#include <chrono>

#include "calendar_time/time_types.h"

namespace qim::calendar_time {

class CalendarClock {
 public:
  virtual ~CalendarClock() = default;
  /// The current UTC time (the system clock by default).
  virtual UtcTime utc_now() const;
  /// A monotonic reading for timing operations (the steady clock by default).
  virtual std::chrono::steady_clock::time_point monotonic_now() const;
};

}  // namespace qim::calendar_time
