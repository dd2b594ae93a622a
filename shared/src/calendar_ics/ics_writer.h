#pragma once
// Writes events in the calendar's form as a calendar file (libical): each
// record a VEVENT (an overridden occurrence under its series' UID with its
// RECURRENCE-ID), each zone described by a VTIMEZONE of the changes of
// offset its events span, its reminders as display alarms. Reading the text
// back gives the same events.

#include <cstdint>
#include <string>
#include <vector>

#include "calendar_ics/ics_event.h"

namespace qim_app_shared::calendar_ics {

/// The file's text, CR LF lines folded at 75 octets; `stamp_ms` is DTSTAMP.
std::string write_ics(const std::vector<IcsEvent>& events, std::int64_t stamp_ms);

}  // namespace qim_app_shared::calendar_ics
