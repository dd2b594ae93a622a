#pragma once
// The date sums the selector's tap, keys and cells share.

#include "calendar_time/local_dates.h"

namespace qim::vantrel_widgets::vantrel_cal_select {

calendar_time::Date first_of_month(const calendar_time::Date& d);
/// 0 for a Monday to 6 for a Sunday.
unsigned weekday_from_monday(const calendar_time::Date& d);
/// The number of days in `d`'s month.
unsigned month_length(const calendar_time::Date& d);

}  // namespace qim::vantrel_widgets::vantrel_cal_select
