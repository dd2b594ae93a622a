#pragma once
// How an event row is placed on local days: by its local dates (special days,
// recurrence clones and exceptions) or by its instants in the row's zone.

#include <cstdint>
#include <optional>

#include "core/calendar_store/stored_event.h"
#include "calendar_time/local_dates.h"
#include "core/calendar_store/calendar_rows.h"

namespace qim_app_shared::core::calendar_store {

bool event_uses_local_dates(const StoredEvent& row);
/// The first day and the day after the last, of an event placed by its
/// local dates (trimmed; none when absent or not a date).
std::optional<calendar_time::Date> event_first_date(const StoredEvent& row);
std::optional<calendar_time::Date> event_end_date(const StoredEvent& row);
std::optional<calendar_time::Date> event_first_day(const StoredEvent& row);
std::optional<calendar_time::Date> event_last_day(const StoredEvent& row);
bool event_covers_day(const StoredEvent& row, const calendar_time::Date& day);

/// Sets the row's zone and works out its days once, for every later reader.
void place_event_row(StoredEvent& row, ZoneRef zone);
/// The row's first and last local days: the cached ones once placed, else
/// worked out now.
RowDays event_row_days(const StoredEvent& row);
/// Whether the days run over `day` (both ends known).
bool days_cover(const RowDays& days, DayNumber day);

/// The start; an empty, malformed or overflowing text reads as 0.
std::int64_t event_start_ms(const StoredEvent& row);
/// The end; an empty, malformed or overflowing text reads as the start.
std::int64_t event_end_ms(const StoredEvent& row);

}  // namespace qim_app_shared::core::calendar_store
