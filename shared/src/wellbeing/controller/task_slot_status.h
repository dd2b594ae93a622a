#pragma once
// Read-only copies of the wellbeing task slots, so the host, the pages and
// the dialogs can ask whether a wellbeing task runs without holding a slot
// lock. Each copy takes only its slot's lock; none takes the controller's.

#include <cstdint>
#include <string>

#include "core/kdSockets/client_task/task_slot.h"
#include "core/wellbeing/controller_state.h"

namespace qim_app_shared::pages::wellbeing_controller {

struct TaskSlotStatus {
  std::string status;
  std::int32_t step = 0;
  float progress = 0;
  bool busy = false;
  bool operator==(const TaskSlotStatus&) const = default;
};

template <class T, class E>
TaskSlotStatus task_slot_status(const client_task::TaskSlot<T, E>& slot) {
  const auto copy = slot.task_status();
  return TaskSlotStatus{copy.text, std::int32_t(slot.step()), copy.progress.value_or(0.0f), copy.in_flight};
}

TaskSlotStatus wellbeing_slot_status(const core::wellbeing::OutboxSlot& slot);
TaskSlotStatus wellbeing_cache_slot_status(const core::wellbeing::CacheSlot& slot);
/// True while the request, outbox or cache task runs (asked in that order).
bool wellbeing_any_task_busy(const core::wellbeing::WellbeingPageHandles& handles);

}  // namespace qim_app_shared::pages::wellbeing_controller
