#pragma once
// The search results as the results list shows them: one entry per found
// event, ordered by start.

#include <array>
#include <span>
#include <vector>

#include "core/calendar_store/calendar_handle.h"
#include "ui_common/event_search_state.h"
#include "vantrel_widgets/vantrelCalendarList/calendar_list_item.h"

namespace qim_app_shared::shell::search {

using qim::vantrel_widgets::vantrel_calendar_list::CalendarListEntry;

/// The colour of an entry whose calendar has none.
inline constexpr std::array<float, 3> kDefaultEntryColour{0.31f, 0.47f, 0.77f};

/// One entry from a found event.
CalendarListEntry calendar_list_entry(const ui_common::FoundEvent& found,
                                      const qim_app_shared::core::calendar_store::CalendarHandle& store);
/// The entries of `found`, ordered by start; events of equal start keep their order.
std::vector<CalendarListEntry> search_list_entries(
    std::span<const ui_common::FoundEvent> found,
    const qim_app_shared::core::calendar_store::CalendarHandle& store);

}  // namespace qim_app_shared::shell::search
