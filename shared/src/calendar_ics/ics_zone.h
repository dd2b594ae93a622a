#pragma once
// The zone database's zone for a calendar file's TZID: the name itself, a
// database name at the end of a longer one ("/example.org/2005/Europe/Berlin"),
// or the database zone of a Windows zone name ("W. Europe Standard Time"); and
// for a zone only the file describes, the database zone with the same clock.

#include <chrono>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "calendar_import/google_recurrence.h"

namespace qim_app_shared::calendar_ics {

using calendar_import::NamedZone;

/// The zone with its database name; a null zone when none matches.
NamedZone database_zone_for_tzid(std::string_view tzid);

/// Seconds east of UTC a zone's clock is at a UTC instant.
using UtcOffsetAt = std::function<std::int32_t(std::chrono::sys_seconds)>;

/// The database zone whose offsets and clock changes equal `offset_at`'s over
/// the years [first_year, last_year], by its own name (not an older one that
/// points to it). Of several, the one whose city the TZID names first
/// ("(UTC+01:00) Amsterdam, Berlin, ..."), else the main zone of the Windows
/// zone most of them belong to, else the first by name; a null zone when
/// none matches.
NamedZone database_zone_with_offsets(std::string_view tzid, const UtcOffsetAt& offset_at, int first_year,
                                     int last_year);

}  // namespace qim_app_shared::calendar_ics
