/*
 * Empties both load slots before clearing the shown window, and holds the view lock just for that
 * last step.
 */
#include "core/wellbeing/habit_detail_state.h"

namespace qim_app_shared::core::wellbeing {

void habit_detail_release(HabitDetailState& state) {
  state.snapshot_slot->reset();
  state.windows_slot->reset();
  std::lock_guard lock(state.view_mutex);
  state.view.reset();
}

}  // namespace qim_app_shared::core::wellbeing
