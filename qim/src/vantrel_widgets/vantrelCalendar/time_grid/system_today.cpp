/*
 * Converts the clock's instant with the C library's local time, flooring to whole seconds so that
 * an instant just before 1970 is not rounded up into the next day.
 */
#include "vantrel_widgets/vantrelCalendar/time_grid/system_today.h"

#include <ctime>

namespace qim::vantrel_widgets::vantrel_calendar {

calendar_time::Date system_local_today(const calendar_time::CalendarClock& clock) {
  using namespace std::chrono;
  const auto now = clock.utc_now();
  const std::time_t t = static_cast<std::time_t>(floor<seconds>(now.time_since_epoch()).count());
  std::tm tm{};
  if (!localtime_r(&t, &tm)) return calendar_time::Date{floor<days>(now)};
  return year{tm.tm_year + 1900} / month{static_cast<unsigned>(tm.tm_mon + 1)} / day{static_cast<unsigned>(tm.tm_mday)};
}

}  // namespace qim::vantrel_widgets::vantrel_calendar
