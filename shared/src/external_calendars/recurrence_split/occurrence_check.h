#pragma once
// Whether given slots are occurrences of a set of recurrence lines anchored
// at a start.

#include <span>
#include <string>

#include <date/tz.h>

#include "base/error.h"
#include "external_calendars/recurrence_split/recurrence_slot.h"

namespace qim_app_shared::external_calendars::recurrence_split {

/// True when every slot is produced by an RRULE or RDATE line and removed by
/// no EXRULE or EXDATE line. No slots: true without reading the lines. Each
/// rule is expanded only up to the latest slot, at most 65,534 occurrences.
qim::Result<bool> recurrence_contains_slots(std::span<const std::string> lines, const RecurrenceSlot& start,
                                            std::span<const RecurrenceSlot> slots, const date::time_zone& zone,
                                            bool all_day);

}  // namespace qim_app_shared::external_calendars::recurrence_split
