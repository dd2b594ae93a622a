#pragma once
// The zone database's zone for a calendar file's TZID: the name itself, a
// database name at the end of a longer one ("/example.org/2005/Europe/Berlin"),
// or the database zone of a Windows zone name ("W. Europe Standard Time").

#include <string>
#include <string_view>

#include "calendar_import/google_recurrence.h"

namespace qim_app_shared::calendar_ics {

using calendar_import::NamedZone;

/// The zone with its database name; a null zone when none matches.
NamedZone database_zone_for_tzid(std::string_view tzid);

}  // namespace qim_app_shared::calendar_ics
