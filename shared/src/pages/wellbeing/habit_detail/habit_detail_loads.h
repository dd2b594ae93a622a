#pragma once
// Starting the loads of the detail page's window: what the model already
// covers shows at once, the stored window is read while nothing is shown,
// and the service is always asked.

#include "pages/wellbeing/habit_detail/habit_detail_state.h"

namespace qim_app_shared::pages::wellbeing {

/// The texts of a load failure that are worth retrying after a back-off.
bool is_transient_detail_error(const std::string& text);
/// Drops a running task's coming result or an unread result; wakes the UI.
void reset_detail_slot(core::wellbeing::HabitDetailSlot& slot);
/// Whether the slot holds a finished result.
bool habit_detail_has_result(const core::wellbeing::HabitDetailSlot& slot);
/// Whether the slot neither runs a task nor holds a result.
bool detail_slot_idle(const core::wellbeing::HabitDetailSlot& slot);

/// Starts the loads of the state's window. `force` asks the service even
/// when the stored window is still current.
void start_habit_detail_load(const core::wellbeing::WellbeingPageHandles& handles, HabitDetailState& state, bool force);

}  // namespace qim_app_shared::pages::wellbeing
