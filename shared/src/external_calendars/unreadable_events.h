#pragma once
// How many events of each connected calendar its last sync could not read.
// Google may hold an event this client cannot read (a date beyond its range);
// the sync leaves it out and keeps the rest, and the count stays with the
// calendar until a sync finds it readable or gone, so the calendar drawer
// can say that the calendar lacks it.

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "base/error.h"
#include "external_calendars/store.h"

namespace qim_app_shared::external_calendars {

/// (calendar id, count) of calendars a sync listed.
using UnreadableCounts = std::vector<std::pair<std::string, std::uint64_t>>;

/// Stores each listed calendar's count (0 clears it) in one transaction and
/// raises the change counter when any count changed, so the drawer reads
/// them again; an unchanged count writes nothing.
qim::Result<void> record_unreadable_events(const ExternalCalendarStore& store, const UnreadableCounts& counts);

}  // namespace qim_app_shared::external_calendars
