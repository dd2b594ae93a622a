#pragma once
// The four event writes a save makes, as typed fields: a new event, one
// occurrence overridden within its series, a series cut at an occurrence,
// and a patch of an event or of all events of a series. Their order on the
// wire is known to event_save.cpp only.

#include <cstdint>
#include <string>
#include <variant>

namespace qim_app_shared::core::horlane::event_save {

/// A new event: calendar, title, description, location, availability, rule,
/// kind, local start and end, special-day dates and the frame zone's name.
struct CreateEventRequest {
  std::string calendar_id, title, description, location, availability, repeat_rule, kind;
  std::string local_start, local_end, special_start, special_end, zone_name;
  std::int64_t start_ms = 0;
  std::int64_t end_ms = 0;
  bool all_day = false;
};

/// One occurrence overridden (or cancelled) within its series.
struct RecurrenceExceptionRequest {
  std::string calendar_id, series_id, occurrence_start, title, description, location, all_day, availability;
  std::string start, end, exception_revision, special_start, special_end;
  bool cancelled = false;
};

/// "This and following": the series is cut at the occurrence and goes on as a new one.
struct SplitSeriesRequest {
  std::string calendar_id, series_id, occurrence_start, series_revision, title, description, location, all_day;
  std::string availability, repeat_rule, explicit_dates, start, end, zone_name, excluded_dates, extra_dates;
  std::string stop;
};

/// An existing event, or all events of a series.
struct PatchEventRequest {
  std::string event_id, calendar_id, carried_version, title, description, location, start_ms, end_ms, all_day;
  std::string availability, repeat_rule, local_start, local_end, special_start, special_end, zone_name, mode;
};

using EventWrite = std::variant<CreateEventRequest, RecurrenceExceptionRequest, SplitSeriesRequest, PatchEventRequest>;

}  // namespace qim_app_shared::core::horlane::event_save
