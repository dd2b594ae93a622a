/*
 * Does the date sums with the standard calendar types, so month lengths and leap years come from
 * them.
 */
#include "vantrel_widgets/vantrelCalSelect/cal_select_dates.h"

namespace qim::vantrel_widgets::vantrel_cal_select {

using namespace std::chrono;

calendar_time::Date first_of_month(const calendar_time::Date& d) { return d.year() / d.month() / day{1}; }

// c_encoding counts from Sunday as 0: Sunday gives (0 + 6) % 7 = 6, Monday (1 + 6) % 7 = 0.
unsigned weekday_from_monday(const calendar_time::Date& d) { return (weekday{sys_days{d}}.c_encoding() + 6) % 7; }

unsigned month_length(const calendar_time::Date& d) {
  return static_cast<unsigned>((d.year() / d.month() / last).day());
}

}  // namespace qim::vantrel_widgets::vantrel_cal_select
