#pragma once
// The events of a range of local dates, ready for the views: hidden and
// unreadable calendars dropped, private events masked as "Busy", busy blocks
// of free/busy calendars added, in one fixed order.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "core/calendar_store/stored_event.h"
#include "core/calendar_store/local_dates.h"
#include "vantrel_widgets/vantrelCalendar/day_source/day_item.h"

namespace qim_app_shared::core::calendar_store {

/// What the views draw of one event or busy block.
using DayEventRow = day_source::DayItem;

/// `untitled`, the title of an all-day event, or its start time and title
/// ("09:00 title"), the time as `time_locale` writes it (none: "%H:%M").
std::string event_row_label(const StoredEvent& row, const std::string& untitled, std::string_view time_locale = {});
/// The local time of day of `utc_ms` in `zone` as `time_locale` writes it
/// on the 24-hour clock (none: "%H:%M"); "--:--" out of range.
std::string row_time_text(ZoneRef zone, std::int64_t utc_ms, std::string_view time_locale);
/// `format` with "{event}" replaced by `label`; `label` when it has none.
std::string waiting_row_label(const std::string& format, const std::string& label);

}  // namespace qim_app_shared::core::calendar_store
