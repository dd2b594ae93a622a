#pragma once
// One cached external event, as read from Google or from the store, and its
// table form: the row that travels into SQL inside a JSON document.

#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "base/error.h"
#include "external_calendars/date_text.h"

namespace qim_app_shared::external_calendars {

struct AllDayTimes {
  Date start_date;
  Date end_date_exclusive;  // the day after the last day
  bool operator==(const AllDayTimes&) const = default;
};

struct TimedTimes {
  UtcTime start_utc;
  UtcTime end_utc;
  std::string source_time_zone;  // the zone the provider gave, possibly empty
  bool operator==(const TimedTimes&) const = default;
};

using ExternalEventTimes = std::variant<AllDayTimes, TimedTimes>;

struct ExternalEvent {
  std::string id;           // local "external:" id
  std::string calendar_id;  // local id of its calendar
  std::string remote_id;    // the provider's event id
  std::string title;
  std::string description;
  std::string location;
  std::string source_json;  // the provider's record as received
  ExternalEventTimes time;
  bool operator==(const ExternalEvent&) const = default;
};

/// The columns of table events; texts in the stored forms.
struct ExternalEventRow {
  const ExternalEvent* event = nullptr;  // the texts' owner outlives the row
  bool all_day = false;
  std::optional<std::string> start_date;
  std::optional<std::string> end_date_exclusive;
  std::optional<std::string> start_utc;
  std::optional<std::string> end_utc;
  std::string source_time_zone;

  /// Appends the row as one compact JSON object.
  void serialize(std::string& out) const;
};

/// Fails with "Invalid all day event interval" / "Invalid timed event
/// interval" when the event does not start before it ends.
qim::Result<ExternalEventRow> external_event_row_from_event(const ExternalEvent& event);

/// "[" rows "]" with no white space.
std::string event_rows_json(const std::vector<ExternalEventRow>& rows);

}  // namespace qim_app_shared::external_calendars
