#pragma once
// The store reads dates and zones as the calendar views do: the same helpers,
// named in the store's namespace for its own code and its readers.

#include "calendar_time/local_dates.h"
#include "core/calendar_store/calendar_rows.h"

namespace qim_app_shared::core::calendar_store {

using calendar_time::add_days;
using calendar_time::date_from_day_number;
using calendar_time::Date;
using calendar_time::day_number;
using calendar_time::find_zone;
using calendar_time::format_ymd;
using calendar_time::local_date_in_zone;
using calendar_time::local_day_start;
using calendar_time::local_seconds_of_day;
using calendar_time::local_time_hhmm;
using calendar_time::parse_instant_ms;
using calendar_time::parse_ymd;
using calendar_time::shown_end_ms;
using calendar_time::zone_name;

}  // namespace qim_app_shared::core::calendar_store
