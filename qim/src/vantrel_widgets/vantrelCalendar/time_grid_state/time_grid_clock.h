#pragma once
// Today and the once-a-minute refresh of a time grid. Both read the source's
// clock and display zone, so that what the grid calls today and where it draws
// the current time agree with every other calendar view.

#include <optional>

#include "vantrel_widgets/vantrelCalendar/time_grid_state/time_grid_state.h"

namespace qim::vantrel_widgets::vantrel_calendar {

/// Today in the source's display zone (UTC without a source or zone).
Date time_grid_today(const TimeGridState& state);
/// Reads and clears the shared go-to-today request.
bool take_today_request(CalendarViewHandle& view);
/// The monotonic instant at which the wall clock reaches its next whole minute.
Instant next_minute_boundary(const calendar_time::CalendarClock& clock);
/// When the grid must be painted again: each minute boundary while it shows
/// today (now, when the stored one has passed), never otherwise.
std::optional<Instant> time_grid_next_deadline(const TimeGridState& state);
/// The same, for a grid that shows today exactly when `shows_today`.
std::optional<Instant> time_grid_next_deadline(const TimeGridState& state, bool shows_today);

}  // namespace qim::vantrel_widgets::vantrel_calendar
