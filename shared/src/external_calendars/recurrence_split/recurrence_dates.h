#pragma once
// The values of an RDATE or EXDATE line as slots.

#include <string_view>
#include <vector>

#include <date/tz.h>

#include "base/error.h"
#include "external_calendars/recurrence_split/recurrence_slot.h"

namespace qim_app_shared::external_calendars::recurrence_split {

/// A date line holds at most this many values.
inline constexpr std::size_t kMaximumLineDates = 10'000;

/// One slot per value of `value`, in order, duplicates kept. Local values are
/// read in `zone` (UTC for an all-day series) or the line's TZID; a skipped
/// local time fails, a repeated one takes the earlier instant. The head's
/// name is not examined.
qim::Result<std::vector<RecurrenceSlot>> parse_recurrence_dates(std::string_view head, std::string_view value,
                                                                const date::time_zone& zone, bool all_day);

}  // namespace qim_app_shared::external_calendars::recurrence_split
