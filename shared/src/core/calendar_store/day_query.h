#pragma once
// The events of a range of local dates, ready for the views: hidden and
// unreadable calendars dropped, private events masked as "Busy", busy blocks
// of free/busy calendars added, in one fixed order.

#include <cstdint>
#include <optional>
#include <string>

#include "core/calendar_store/stored_event.h"
#include "calendar_time/local_dates.h"
#include "core/calendar_store/calendar_rows.h"
#include "day_items/day_item.h"

namespace qim_app_shared::core::calendar_store {

/// What the views draw of one event or busy block.
using DayEventRow = day_items::DayItem;

/// `untitled`, the title of an all-day event, or "HH:MM title".
std::string event_row_label(const StoredEvent& row, const std::string& untitled);
/// `format` with "{event}" replaced by `label`; `label` when it has none.
std::string waiting_row_label(const std::string& format, const std::string& label);

}  // namespace qim_app_shared::core::calendar_store
