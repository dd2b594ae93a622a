#pragma once
// The row types the calendar store takes and gives: calendars and events as
// lists of column texts (addressed by position), busy intervals and loaded
// windows. Events are kept decoded (stored_event.h).

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "calendar_time/time_types.h"
#include "core/horlane/row_columns/row_columns.h"
#include "day_items/day_item.h"

namespace qim_app_shared::core::calendar_store {

// The framework's calendar time and the day items its views draw.
namespace calendar_time = qim::calendar_time;
namespace day_items = qim::day_items;
// Where the service puts each field of a row, as its client names them.
namespace event_column = horlane::event_column;
namespace calendar_column = horlane::calendar_column;

using calendar_time::DayNumber;
using calendar_time::UtcTime;
using calendar_time::ZoneRef;

/// One calendar as the listing delivers it (column 0 id, 7 colour, 15 role).
using CalendarRow = std::vector<std::string>;

/// Every stored event row has exactly this many columns.
inline constexpr std::size_t kEventColumns = 32;

/// The local days an event row covers, worked out once when the row enters
/// the store and read by placement, queries and density upkeep alike.
struct RowDays {
  bool known = false;  // false: not worked out yet (the readers work it out then)
  std::optional<DayNumber> first;
  std::optional<DayNumber> last;
};

struct EventRow {
  std::vector<std::string> columns;
  /// The zone in which the row's days were last worked out (none = UTC).
  ZoneRef zone = nullptr;
  /// Cached from `columns` and `zone` by `place_event_row`; not part of equality.
  RowDays days;

  bool operator==(const EventRow& other) const {
    return zone == other.zone && columns == other.columns;
  }
  /// Column `i`, or the empty text when the row is shorter.
  const std::string& column(std::size_t i) const;
};

/// Cuts or pads the columns to exactly 32.
void fit_event_columns(std::vector<std::string>& columns);
EventRow make_event_row(std::vector<std::string> columns, ZoneRef zone = nullptr);

/// Column `i` of a calendar row, or the empty text.
const std::string& calendar_column_text(const CalendarRow& row, std::size_t i);

/// A busy period of a calendar the user may only see as free/busy.
struct FreeBusyInterval {
  std::string calendar_id;
  std::int64_t start_ms = 0;
  std::int64_t end_ms = 0;  // exclusive

  bool operator==(const FreeBusyInterval&) const = default;
};

/// One date window loaded from the calendar service.
struct LoadedWindow {
  std::string calendar_id;  // "" for a window of every calendar
  std::string sync_token;
  std::string status;  // "current" or empty: current
  UtcTime loaded_at{};
  DayNumber first_day = 0;
  DayNumber last_day = 0;  // inclusive

  bool operator==(const LoadedWindow&) const = default;
};

}  // namespace qim_app_shared::core::calendar_store
