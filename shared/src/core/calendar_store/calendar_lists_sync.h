#pragma once
// The account's cached calendar lists and the store's calendars after an
// incremental sync: what it removed goes, and what it lists stands in place
// of what was held.

#include <string>
#include <vector>

#include "core/calendar_store/calendar_handle.h"
#include "core/horlane/listing.h"

namespace qim_app_shared::core::calendar_store {

/// Drops the calendars of `removed_ids` from both lists; when the sync
/// listed calendars, they replace both lists, the first of each id kept,
/// each calendar own when it was before or is a user calendar of the
/// account, else shared.
void follow_calendar_sync(horlane::CalendarLists& lists, const std::vector<std::string>& removed_ids,
                          const std::vector<horlane::Calendar>& synced);

/// The calendars the store holds for `lists`: the own ones widened, then each
/// shared one whose id is not among those before it (a calendar without a
/// single column is never dropped).
std::vector<horlane::Calendar> store_calendars(const horlane::CalendarLists& lists);

/// The store's calendars become those the sync listed (none listed: the
/// store keeps its own).
void set_synced_calendars(CalendarHandle& store, const std::vector<horlane::Calendar>& synced);

}  // namespace qim_app_shared::core::calendar_store
