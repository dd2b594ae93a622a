#pragma once
// The events of a range of local dates, ready for the views: hidden and
// unreadable calendars dropped, private events masked as "Busy", busy blocks
// of free/busy calendars added, in one fixed order.

#include <cstdint>
#include <optional>
#include <string>

#include "vantrel_widgets/vantrelCalendar/vantrel_calendar_db/calendar_rows.h"
#include "vantrel_widgets/vantrelCalendar/vantrel_calendar_db/local_dates.h"

namespace qim::vantrel_widgets::vantrel_calendar_db {

struct DayEventRow {
  std::string calendar_id;
  std::string label;
  std::optional<std::string> event_id;  // none for a busy block
  std::int64_t start = 0;  // UTC ms
  std::int64_t end = 0;
  std::optional<Date> first_date;  // rows placed by local dates only
  std::optional<Date> end_date;    // exclusive
  bool local_dates = false;
  bool special_day = false;  // the event's kind is "special_day"
  bool all_day = false;
  bool details_visible = false;

  bool operator==(const DayEventRow&) const = default;
};

/// `untitled`, the title of an all-day event, or "HH:MM title".
std::string event_row_label(const EventRow& row, const std::string& untitled);
/// `format` with "{event}" replaced by `label`; `label` when it has none.
std::string waiting_row_label(const std::string& format, const std::string& label);

}  // namespace qim::vantrel_widgets::vantrel_calendar_db
