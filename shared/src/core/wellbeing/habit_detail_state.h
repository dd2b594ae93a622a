#pragma once
// What the habit detail page keeps between frames: the slots of its cached
// read and its windows load, and the window it shows. An account change
// releases all of it, so nothing of the old account is shown or stored
// into the new one's page.

#include <memory>
#include <mutex>
#include <optional>

#include "core/wellbeing/detail_snapshot.h"
#include "core/wellbeing/habit_detail_data.h"

namespace qim_app_shared::core::wellbeing {

struct HabitDetailState {
  std::shared_ptr<HabitDetailSlot> snapshot_slot = std::make_shared<HabitDetailSlot>();
  std::shared_ptr<HabitDetailSlot> windows_slot = std::make_shared<HabitDetailSlot>();
  mutable std::mutex view_mutex;
  std::optional<HabitDetailData> view;  // the window shown; guarded by view_mutex
};

/// Called by the account-change reset: running loads finish unseen, stored
/// results and the shown window are dropped.
void habit_detail_release(HabitDetailState& state);

}  // namespace qim_app_shared::core::wellbeing
