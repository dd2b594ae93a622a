#pragma once
// The event search panel's results: every frame the search's result rows
// become list entries, ordered by start, and replace the list's entries only
// when they differ, so an unchanged result costs no repaint.

#include <span>
#include <vector>

#include "vantrel_widgets/vantrelCalendar/vantrel_calendar_db/calendar_handle.h"
#include "vantrel_widgets/vantrelCalendarList/vantrel_calendar_list.h"

namespace qim::vantrel_widgets::vantrel_calendar_list {

/// The colour of an entry whose calendar has none.
inline constexpr std::array<float, 3> kDefaultEntryColour{0.31f, 0.47f, 0.77f};

/// One entry from an event row of the store (short rows read as empty columns).
CalendarListEntry calendar_list_entry(const vantrel_calendar_db::EventRow& row,
                                      const vantrel_calendar_db::CalendarHandle& store);
/// The entries of `rows`, ordered by start; rows of equal start keep their order.
std::vector<CalendarListEntry> search_result_entries(std::span<const vantrel_calendar_db::EventRow> rows,
                                                     const vantrel_calendar_db::CalendarHandle& store);
/// A list showing `rows`, built hidden for the search panel.
VantrelCalendarList search_results_list(std::span<const vantrel_calendar_db::EventRow> rows,
                                        const vantrel_calendar_db::CalendarHandle& store,
                                        std::function<void(const CalendarListItem&)> on_select = {});
/// Brings `list` in step with `rows` and the store's display zone; true when
/// the owner must invalidate it (entries replaced or zone changed).
bool search_results_list_sync(VantrelCalendarList& list, std::span<const vantrel_calendar_db::EventRow> rows,
                              const vantrel_calendar_db::CalendarHandle& store);

}  // namespace qim::vantrel_widgets::vantrel_calendar_list
