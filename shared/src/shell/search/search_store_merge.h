#pragma once
// Found events enter the calendar store so that a tapped result opens like
// any other event. The store's own copy always wins: a found event only fills
// in an event the store does not hold, so it can never overwrite a newer
// local edit or an event whose change is still on its way to the service.

#include <cstddef>
#include <span>

#include "ui_common/event_search_state.h"

namespace qim_app_shared::core::calendar_store {
class CalendarHandle;
}

namespace qim_app_shared::shell::search {

/// Inserts each found event whose id no event of the store holds, in one
/// step under the store's lock; returns how many were inserted.
std::size_t insert_absent_events(qim_app_shared::core::calendar_store::CalendarHandle& store,
                                 std::span<const ui_common::FoundEvent> found);

}  // namespace qim_app_shared::shell::search
