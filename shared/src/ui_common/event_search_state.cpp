/*
 * Copies the rows and reads the ready flag under the lock, which a temporary guard holds until
 * each return value is made.
 */
#include "ui_common/event_search_state.h"

namespace qim_app_shared::ui_common {

std::vector<FoundEvent> EventSearchState::results_copy() { return lock()->result_rows; }

bool EventSearchState::results_ready() { return lock()->results_ready; }

EventSearch event_search_state_new() {
  return {std::make_shared<EventSearchState>(), std::make_shared<SearchSlot>()};
}

}  // namespace qim_app_shared::ui_common
