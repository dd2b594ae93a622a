#include "core/wellbeing/habit_load_task.h"

#include "core/kdSockets/json_writer.h"
#include "core/wellbeing/client.h"

namespace qim_app_shared::core::wellbeing {

namespace native = qim::vantrel_app::native;
using client_task::TaskResult;

native::Future<TaskResult<LoadedHabit>> load_habit(kd_core::SessionSnapshot session, std::string generation,
                                                   std::string write_receipt, std::string habit_uuid) {
  JsonMap payload;
  std::string list;
  kd_sockets::append_json_string_list(list, {habit_uuid});
  payload.emplace("habit_uuids", std::move(list));
  auto request = new_wellbeing_request("HAPI_GetMyWellbeingHabit", generation, payload);
  if (!request) co_return tl::unexpected(std::string("219910"));
  // A read carries the last write receipt so the service answers with that
  // write visible; it has no operation uuid.
  request->write_receipt = std::move(write_receipt);
  GateResult sent = co_await send_wellbeing_request(std::move(session), std::move(*request));
  if (!sent) co_return tl::unexpected(std::string("connection"));
  if (!sent->success) co_return tl::unexpected(sent->code);
  if (!sent->outcome) co_return tl::unexpected(std::string("219910"));
  co_return decode_habits_response(generation, habit_uuid, *sent->outcome);
}

native::Future<void> load_habits_task(std::shared_ptr<HabitManageSlot> slot, std::uint64_t slot_generation,
                                      kd_core::SessionSnapshot session, std::string generation,
                                      std::string write_receipt, std::string habit_uuid) {
  TaskResult<LoadedHabit> outcome = co_await load_habit(std::move(session), std::move(generation),
                                                        std::move(write_receipt), std::move(habit_uuid));
  slot->finish(slot_generation, std::move(outcome));
}

}  // namespace qim_app_shared::core::wellbeing
