/*
 * Gives pages named, non-template status calls for the outbox and cache slots, and one busy check
 * over all three.
 */
#include "wellbeing/controller/task_slot_status.h"

namespace qim_app_shared::pages::wellbeing_controller {

TaskSlotStatus wellbeing_slot_status(const core::wellbeing::OutboxSlot& slot) { return task_slot_status(slot); }

TaskSlotStatus wellbeing_cache_slot_status(const core::wellbeing::CacheSlot& slot) { return task_slot_status(slot); }

bool wellbeing_any_task_busy(const core::wellbeing::WellbeingPageHandles& handles) {
  // The slots are read one after another, so the answer is no single snapshot.
  return handles.request->in_flight() || wellbeing_slot_status(*handles.outbox).busy ||
         wellbeing_cache_slot_status(*handles.cache).busy;
}

}  // namespace qim_app_shared::pages::wellbeing_controller
