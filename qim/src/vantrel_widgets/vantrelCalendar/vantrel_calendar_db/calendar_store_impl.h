#pragma once
// Private to the store's .cpp files: the shared object behind a handle.

#include <memory>
#include <mutex>

#include "vantrel_widgets/vantrelCalendar/vantrel_calendar_db/calendar_handle.h"

namespace qim::vantrel_widgets::vantrel_calendar_db {

struct CalendarHandle::Store {
  mutable std::mutex mutex;
  StoreState state;
  std::shared_ptr<const CalendarClock> clock;
};

inline constexpr const char* kLogTarget = "qim::vantrel_widgets::vantrel_calendar_db";

/// Milliseconds with two decimals, as the slow-operation log lines print them.
std::string format_ms(std::chrono::steady_clock::duration d);

}  // namespace qim::vantrel_widgets::vantrel_calendar_db
