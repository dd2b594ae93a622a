#pragma once
// The unfinished series operation handed to the calendar pages for review,
// with whether someone else's edit on Google stopped it.

#include <optional>
#include <string>

#include "external_calendars/google_series/series_error.h"
#include "external_calendars/google_series/split_checkpoint.h"

namespace qim_app_shared::external_calendars::google_series {

struct PendingSeriesChange {
  Operation operation;
  bool series_changed = false;
};

/// Logs a warning and parks `operation`, replacing an earlier entry.
void park_pending_series_change(Operation operation, const SeriesError& error);
/// The parked entry when it is `owner`'s; it leaves the slot.
std::optional<PendingSeriesChange> take_pending_series_change(const std::string& owner);

}  // namespace qim_app_shared::external_calendars::google_series
