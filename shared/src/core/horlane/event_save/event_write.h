#pragma once
// The four event writes a save makes, as typed fields: a new event, one
// occurrence overridden within its series, a series cut at an occurrence,
// and a patch of an event or of all events of a series. Their order on the
// wire is known to event_save.cpp only.

#include <cstdint>
#include <optional>
#include <string>
#include <variant>

#include "core/horlane/event.h"

namespace qim_app_shared::core::horlane::event_save {

/// How a patch of a series treats its occurrences: ends the series at the
/// edited one (its rule cleared) or moves them all by the change of time.
enum class PatchMode { Stop, Shift };

/// A new event: calendar, title, description, location, availability, rule,
/// kind, local start and end, special-day dates and the frame zone's name.
struct CreateEventRequest {
  std::string calendar_id, title, description, location, repeat_rule, kind;
  std::string local_start, local_end, special_start, special_end, zone_name;
  std::int64_t start_ms = 0;
  std::int64_t end_ms = 0;
  bool all_day = false;
  Availability availability = Availability::Busy;
};

/// One occurrence overridden (or cancelled) within its series.
struct RecurrenceExceptionRequest {
  std::string calendar_id, series_id, occurrence_start, title, description, location;
  std::string start, end, exception_revision, special_start, special_end;
  bool all_day = false;
  Availability availability = Availability::Busy;
  bool cancelled = false;
};

/// "This and following": the series is cut at the occurrence and goes on as a new one.
struct SplitSeriesRequest {
  std::string calendar_id, series_id, occurrence_start, series_revision, title, description, location;
  std::string repeat_rule, explicit_dates, start, end, zone_name, excluded_dates, extra_dates;
  bool all_day = false;
  Availability availability = Availability::Busy;
  /// The part from the occurrence on no longer repeats.
  bool stops = false;
};

/// An existing event, or all events of a series.
struct PatchEventRequest {
  std::string event_id, calendar_id, carried_version, title, description, location;
  std::string repeat_rule, local_start, local_end, special_start, special_end, zone_name;
  /// The new instants; none where the patch leaves them to the local times
  /// or the dates.
  std::optional<std::int64_t> start_ms, end_ms;
  bool all_day = false;
  Availability availability = Availability::Busy;
  /// For a series only.
  std::optional<PatchMode> mode;
};

using EventWrite = std::variant<CreateEventRequest, RecurrenceExceptionRequest, SplitSeriesRequest, PatchEventRequest>;

}  // namespace qim_app_shared::core::horlane::event_save
