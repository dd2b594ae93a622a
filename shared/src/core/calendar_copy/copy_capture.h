#pragma once
// Between the calendar store and its saved copy: what a finished load put in
// the store, taken for saving; the spans the copy keeps; and a read copy put
// into a store that holds nothing from the service yet.

#include <cstdint>
#include <vector>

#include "core/calendar_copy/copy_store.h"
#include "core/calendar_store/calendar_handle.h"

namespace qim_app_shared::core::calendar_copy {

using qim_app_shared::core::calendar_store::CalendarHandle;
using qim::calendar_time::Date;
using qim_app_shared::core::calendar_store::LoadedWindowInfo;

/// The store's zone, calendars and, for each window, the rows of its
/// calendar on its days, stamped `now_ms`.
CalendarCopy capture_loaded_windows(const CalendarHandle& store, const std::vector<LoadedWindowInfo>& windows,
                                    std::int64_t now_ms);

/// What the copy keeps: six months before today's month to seven after it
/// (about thirteen months), and [looked_first, looked_end), the window the
/// user looked at last.
std::vector<KeptSpan> kept_spans(const Date& today, const Date& looked_first, const Date& looked_end);

/// Puts `copy` into `store`: its zone, calendars and rows. No window counts
/// as loaded, so the pages' next load fetches every day again and its answer
/// replaces these rows. Nothing happens (false) when the store already holds
/// a window the service loaded or a change of the user is under way.
bool show_calendar_copy(CalendarHandle& store, const CalendarCopy& copy);

}  // namespace qim_app_shared::core::calendar_copy
