#pragma once
// Found events enter the calendar store so that a tapped result opens like
// any other event. The store's own copy always wins: a search row only fills
// in an event the store does not hold, so it can never overwrite a newer
// local edit or a row whose change is still on its way to the service.

#include <cstddef>
#include <span>

#include "ui_common/event_search_state.h"

namespace qim_app_shared::core::calendar_store {
class CalendarHandle;
}

namespace qim_app_shared::shell::search {

/// Inserts each row whose id (column 0) no row of the store holds, in one
/// step under the store's lock; returns how many were inserted.
std::size_t insert_absent_event_rows(qim_app_shared::core::calendar_store::CalendarHandle& store,
                                     std::span<const ui_common::SearchRow> rows);

}  // namespace qim_app_shared::shell::search
