/*
 * Sends one habit read, decodes the reply and hands the outcome to the dialog's slot. Errors
 * travel as values, so the slot is finished for failed loads too.
 */
#include "core/wellbeing/habit_load_task.h"

#include "core/wellbeing/wellbeing_read.h"

namespace qim_app_shared::core::wellbeing {

namespace native = qim::vantrel_app::native;
using client_task::TaskResult;

native::Future<TaskResult<LoadedHabit>> load_habit(kd_core::SessionSnapshot session, std::string generation,
                                                   std::string write_receipt, std::string habit_uuid) {
  // The generation and habit uuid are not moved, since decoding needs both after the reply
  // arrives.
  auto response = co_await send_wellbeing_read(std::move(session), "HAPI_GetMyWellbeingHabit", generation,
                                               std::move(write_receipt), one_habit_payload(habit_uuid));
  // The read's error text is passed on unchanged.
  if (!response) co_return tl::unexpected(response.error());
  co_return decode_habits_response(generation, habit_uuid, *response);
}

native::Future<void> load_habits_task(std::shared_ptr<HabitManageSlot> slot, std::uint64_t slot_generation,
                                      kd_core::SessionSnapshot session, std::string generation,
                                      std::string write_receipt, std::string habit_uuid) {
  TaskResult<LoadedHabit> outcome = co_await load_habit(std::move(session), std::move(generation),
                                                        std::move(write_receipt), std::move(habit_uuid));
  // The numeric slot generation guards the slot; it is separate from the text generation sent with
  // the read.
  slot->finish(slot_generation, std::move(outcome));
}

}  // namespace qim_app_shared::core::wellbeing
