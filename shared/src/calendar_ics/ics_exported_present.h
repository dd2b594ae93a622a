#pragma once
// Which events of a calendar file were exported from a given calendar and
// are still in it: a file exported here and imported back into the same
// calendar would otherwise add each of them a second time.

#include <set>
#include <string>

#include "base/error.h"
#include "calendar_ics/ics_event.h"
#include "core/horlane/client.h"

namespace qim_app_shared::calendar_ics {

/// The ids of the events of `calendar_id` that the file's exported UIDs
/// name, wherever in the calendar they are now. The calendar is listed over
/// the span of those events first (a day more on each side for the zones);
/// only when some of them are not there (moved since, or deleted) is the
/// rest of it listed, a year at a time outward from that span, until each
/// is found. Nothing is asked when the file names none.
qim::Result<std::set<std::string>> exported_events_present(const core::horlane::HorlaneClient& client,
                                                           const std::string& calendar_id, const IcsContents& contents);

}  // namespace qim_app_shared::calendar_ics
