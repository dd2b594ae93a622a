#pragma once
// The clock the store reads, the one the calendar views read.

#include "calendar_time/calendar_clock.h"
#include "core/calendar_store/calendar_rows.h"

namespace qim_app_shared::core::calendar_store {

using calendar_time::CalendarClock;

}  // namespace qim_app_shared::core::calendar_store
