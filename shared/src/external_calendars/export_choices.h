#pragma once
// The calendars the calendar export offers: the calendar service's shown
// calendars and the connected ones, by name then id.

#include <string>
#include <vector>

#include "base/error.h"
#include "core/calendar_store/calendar_handle.h"
#include "external_calendars/store.h"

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
    ExternalStoreSlot& slot, const qim_app_shared::core::calendar_store::CalendarHandle& calendars);

}  // namespace qim_app_shared::external_calendars
