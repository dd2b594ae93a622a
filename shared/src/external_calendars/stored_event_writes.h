#pragma once
// Writing one saved event's row into the cache, and marking a calendar's
// cached months for a fresh fetch when a write's effect on them cannot be
// worked out locally (a whole series changed).

#include <optional>
#include <string_view>

#include "base/error.h"
#include "external_calendars/external_event.h"
#include "external_calendars/store.h"

namespace qim_app_shared::external_calendars {

/// Inserts the row of `event`, or updates every column of the row with its
/// id but its calendar and remote id; raises the change counter.
qim::Result<void> upsert_event_row(const ExternalCalendarStore& store, const ExternalEvent& event);

/// Adds the month window of every cached event of `calendar_id` (and of
/// `event`, which must belong to it) to the calendar's pending windows,
/// merged; raises the change counter.
qim::Result<void> record_pending_refresh(const ExternalCalendarStore& store, std::string_view calendar_id,
                                         const std::optional<ExternalEvent>& event);

}  // namespace qim_app_shared::external_calendars
