#pragma once
// Readers of a calendar row that the calendar dialogs, the drawer and the row
// menu share.

#include <string>

#include "core/horlane/calendar.h"
#include "core/horlane/rows.h"

namespace qim_app_shared::core::calendar_management {

/// Column 8 trimmed and lower-cased is "true", "yes" or "1"; rows of fewer
/// than 9 columns are never primary.
bool calendar_row_is_primary(const horlane::CalendarRow& row);
/// The owner's display text, else column 4, with " [Group]" for a group
/// owner; "Unknown owner" when both are blank.
std::string calendar_owner_label(const horlane::CalendarRow& row);
std::string calendar_owner_label(const horlane::Calendar& calendar);
/// The text at `column`, or empty when the row is shorter.
std::string calendar_row_column(const horlane::CalendarRow& row, std::size_t column);

}  // namespace qim_app_shared::core::calendar_management
