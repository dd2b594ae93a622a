#pragma once
// Reads a calendar file (libical) into the calendar's event form: VEVENTs
// with their zones (TZID, floating, UTC), all-day and multi-day dates,
// RRULE/RDATE/EXDATE and overridden occurrences (RECURRENCE-ID), and the
// VALARMs that match a popup reminder. A file that cannot be read fails as
// a whole with a message in the user's language naming the line; an event
// the calendar cannot hold is skipped with its reason.

#include <stop_token>
#include <string>
#include <string_view>

#include "base/error.h"
#include "calendar_ics/ics_event.h"

namespace qim_app_shared::calendar_ics {

/// `working_zone` (a database name) holds floating times.
qim::Result<IcsContents> read_ics(std::string_view bytes, const std::string& working_zone);
/// As above, giving up as soon as `stop` is asked (polled between the file's
/// events), so a cancelled reading ends within one event; that failure has
/// no text, as nobody reads it.
qim::Result<IcsContents> read_ics(std::string_view bytes, const std::string& working_zone, std::stop_token stop);

}  // namespace qim_app_shared::calendar_ics
