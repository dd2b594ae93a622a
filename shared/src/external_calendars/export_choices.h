#pragma once
// The calendars the calendar export offers: the calendar service's shown
// calendars and the connected ones, by name then id.

#include <string>
#include <vector>

#include "base/error.h"
#include "external_calendars/store.h"
#include "vantrel_widgets/vantrelCalendar/vantrel_calendar_db/calendar_handle.h"

namespace qim_app_shared::external_calendars {

struct ExportCalendarChoice {
  std::string id;
  std::string name;
  std::string colour;  // "#rrggbb"
  bool operator==(const ExportCalendarChoice&) const = default;
};

/// The export dialog's choices, or the error that opening or listing the
/// external store gave.
qim::Result<std::vector<ExportCalendarChoice>> export_calendar_choices(
    ExternalStoreSlot& slot, const qim::vantrel_widgets::vantrel_calendar_db::CalendarHandle& calendars);

}  // namespace qim_app_shared::external_calendars
