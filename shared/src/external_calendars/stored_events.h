#pragma once
// Reading cached external events back, and the instant a calendar day
// begins in a zone.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/error.h"
#include "external_calendars/external_event.h"
#include "external_calendars/store.h"

namespace qim_app_shared::external_calendars {

/// A half-open window: dates for all-day rows, instants for timed rows.
struct ExternalEventWindow {
  Date start_date;
  Date end_date;
  UtcTime start_utc;
  UtcTime end_utc;
};

/// The cached event with `id`, nothing when there is none.
qim::Result<std::optional<ExternalEvent>> find_event(const ExternalCalendarStore& store, std::string_view id);
/// Every cached event, or those overlapping `window`; by start text, then id.
qim::Result<std::vector<ExternalEvent>> list_events(const ExternalCalendarStore& store,
                                                    const std::optional<ExternalEventWindow>& window);
/// One row of the events query; columns from `first` are calendar_id ...
/// source_json, and the id is `id`.
qim::Result<ExternalEvent> read_external_event_row(const SqliteStatement& statement, int first, std::string id);

/// The first of 00:00, 01:00, 02:00, 03:00 of `date` that exists in `zone`
/// (the earlier instant when it occurs twice); else the date at 00:00 UTC.
UtcTime window_bound_utc(const Date& date, std::string_view zone);

/// Binds `params` as text in order (an absent value as NULL) and steps the
/// statement to its end.
qim::Result<void> run_statement(SqliteConnection& db, std::string_view sql,
                                const std::vector<std::optional<std::string>>& params);

}  // namespace qim_app_shared::external_calendars
