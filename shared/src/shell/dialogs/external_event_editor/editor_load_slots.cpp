/*
 * Keeps a process-wide, mutex-guarded list of weak references to load slots. A slot is listed when
 * it is created, and the frame check both reports waiting results and drops entries whose slot is
 * gone.
 */
#include "shell/dialogs/external_event_editor/editor_load_slots.h"

#include <algorithm>
#include <mutex>
#include <vector>

namespace qim_app_shared::shell::dialogs::external_event_editor {

namespace {

struct Registry {
  std::mutex mutex;
  std::vector<std::weak_ptr<EditorLoadSlot>> slots;
};

Registry& registry() {
  static Registry instance;
  return instance;
}

}  // namespace

std::shared_ptr<EditorLoadSlot> new_editor_load_slot() {
  auto slot = std::make_shared<EditorLoadSlot>();
  auto& r = registry();
  std::lock_guard lock(r.mutex);
  r.slots.push_back(slot);
  return slot;
}

bool editor_task_slot_busy(bool& busy, const std::weak_ptr<EditorLoadSlot>& slot) {
  const auto held = slot.lock();
  if (!held) return false;
  if (held->has_result()) busy = true;
  return true;
}

bool editor_load_slots_need_frame() {
  auto& r = registry();
  std::lock_guard lock(r.mutex);
  bool busy = false;
  // The predicate visits every entry, with no early exit, so pruning is completed even after a
  // result was found.
  std::erase_if(r.slots, [&](const auto& slot) { return !editor_task_slot_busy(busy, slot); });
  return busy;
}

}  // namespace qim_app_shared::shell::dialogs::external_event_editor
