#pragma once
// Loads one habit with its whole policy history for the habit-manage dialog:
// one read through the account's gate, checked strictly, left in the
// dialog's slot unless the dialog restarted the load meanwhile.

#include <cstdint>
#include <memory>
#include <string>

#include "core/kdSockets/client_task/task_slot.h"
#include "core/kdCore/signed_in_session.h"
#include "core/wellbeing/loaded_habit.h"
#include "vantrel_app/native/future.h"

namespace qim_app_shared::core::wellbeing {

/// Its error texts: "connection", the service's six-digit code, "219910",
/// "219902".
using HabitManageSlot = client_task::TaskSlot<LoadedHabit>;

/// The outcome of one habit read; never retried.
qim::vantrel_app::native::Future<client_task::TaskResult<LoadedHabit>> load_habit(kd_core::SessionSnapshot session,
                                                                                  std::string generation,
                                                                                  std::string write_receipt,
                                                                                  std::string habit_uuid);

/// The task body: reads the habit and stores the outcome in `slot` when
/// `slot_generation` is still the slot's; wakes the UI either way.
qim::vantrel_app::native::Future<void> load_habits_task(std::shared_ptr<HabitManageSlot> slot,
                                                        std::uint64_t slot_generation, kd_core::SessionSnapshot session,
                                                        std::string generation, std::string write_receipt,
                                                        std::string habit_uuid);

}  // namespace qim_app_shared::core::wellbeing
