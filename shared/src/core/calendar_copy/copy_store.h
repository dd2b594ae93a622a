#pragma once
// The calendar's saved copy in the account's private SQLite file: the
// calendars, the event rows of the windows loaded from the calendar service
// and those windows, with when the copy was last brought up to date. A load
// writes what it brought in one transaction; its windows' rows replace the
// copy's on their days, and what lies outside the kept spans is trimmed.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/error.h"
#include "core/calendar_copy/copy_file/copy_path.h"
#include "core/calendar_store/calendar_rows.h"

namespace qim_app_shared::core::calendar_copy {

using qim_app_shared::core::calendar_store::CalendarRow;
using qim_app_shared::core::calendar_store::DayNumber;

/// One loaded window of one calendar over its inclusive days.
struct CopiedWindow {
  std::string calendar_id;
  DayNumber first_day = 0;
  DayNumber last_day = 0;
  bool operator==(const CopiedWindow&) const = default;
};

/// An event row with the inclusive days it is filed under.
struct CopiedEvent {
  std::vector<std::string> columns;
  DayNumber first_day = 0;
  DayNumber last_day = 0;
  bool operator==(const CopiedEvent&) const = default;
};

/// Inclusive days the copy keeps.
struct KeptSpan {
  DayNumber first_day = 0;
  DayNumber last_day = 0;
};

/// What one load brought (written) or the whole copy (read).
struct CalendarCopy {
  std::string zone_name;
  std::vector<CalendarRow> calendars;
  std::vector<CopiedWindow> windows;
  std::vector<CopiedEvent> events;
  /// When the service last answered a load (UTC ms).
  std::int64_t saved_at_ms = 0;
};

/// Writes a load's outcome in one transaction: the zone and time, the
/// calendars (when given, they replace the stored ones and the events of
/// calendars no longer listed go), each window's rows in place of the copy's
/// rows of its calendar on its days, then drops every event and window that
/// lies in none of `keep`. A failure changes nothing.
qim::Result<void> save_calendar_copy(const std::filesystem::path& path, const CalendarCopy& loaded,
                                     const std::vector<KeptSpan>& keep);

/// The whole copy; none when no file exists (nothing is created then).
qim::Result<std::optional<CalendarCopy>> load_calendar_copy(const std::filesystem::path& path);

/// Removes the file with its journal files; a missing file is no error.
qim::Result<void> delete_calendar_copy(const std::filesystem::path& path);

}  // namespace qim_app_shared::core::calendar_copy
