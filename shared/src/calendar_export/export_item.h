#pragma once
// One gathered event of an export, its conversion from a calendar-service
// event row, and the first local instant of a day in the export's zone.

#include <compare>
#include <cstdint>
#include <optional>
#include <string>

#include "base/error.h"
#include "calendar_export/export_records.h"
#include "core/horlane/event.h"

namespace qim_app_shared::calendar_export {

/// A wall-clock (or UTC) date-time: date, seconds of the day, nanoseconds.
struct LocalDateTime {
  Date date;
  std::int32_t seconds = 0;
  std::uint32_t nanos = 0;
  bool at_midnight() const { return seconds == 0 && nanos == 0; }
  auto operator<=>(const LocalDateTime&) const = default;
  bool operator==(const LocalDateTime&) const = default;
};

struct ExportInstants {
  std::int64_t start_ms = 0;
  std::int64_t end_ms = 0;
  bool operator==(const ExportInstants&) const = default;
};

struct ExportItem {
  std::optional<ExportInstants> instants;  // absent for date-only events
  std::string event_id;
  std::string calendar_id;
  std::string title;
  std::string location;
  LocalDateTime local_start;
  LocalDateTime local_end;  // date-only: the exclusive end date at 00:00
  bool all_day = false;
  bool operator==(const ExportItem&) const = default;
};

/// The UTC date-time of an instant in milliseconds; none beyond the calendar's years.
std::optional<LocalDateTime> utc_date_time(std::int64_t ms);
/// An instant's wall-clock time in `zone` (UTC when null).
std::optional<LocalDateTime> local_date_time(std::int64_t ms, Zone zone);
/// Milliseconds of a UTC date-time.
std::int64_t instant_ms(const LocalDateTime& utc);
/// The instant of a wall-clock time in `zone`: the earlier one when it is
/// ambiguous, none when the clocks skip it.
std::optional<std::int64_t> local_to_instant_ms(const LocalDateTime& local, Zone zone);

/// The first existing local time of `date` in `zone` (minute by minute up to
/// 00:00 of the next day), as a UTC date-time; 00:00 UTC when none exists.
LocalDateTime local_day_start(const Date& date, Zone zone);

/// A calendar-service event as an export item, with its local times in `zone`.
qim::Result<ExportItem> export_event_to_item(core::horlane::Event event, Zone zone);

}  // namespace qim_app_shared::calendar_export
