/*
 * Keeps one process-wide list of weak references to task slots, so a single call can tell whether
 * any live slot holds a result. Registering never extends a slot's life, and the query itself
 * removes expired entries, both under one mutex.
 */
#include "pages/import_dialog/import_task_registry.h"

#include <mutex>
#include <vector>

namespace qim_app_shared::pages::import_dialog {
namespace {

struct Registry {
  std::mutex mutex;
  std::vector<std::weak_ptr<ImportTaskSlot>> slots;
};

Registry& import_task_slot_registry() {
  static Registry registry;
  return registry;
}

}  // namespace

void import_task_slot_register(const std::shared_ptr<ImportTaskSlot>& slot) {
  auto& registry = import_task_slot_registry();
  std::lock_guard lock(registry.mutex);
  registry.slots.push_back(slot);
}

bool import_dialog_needs_frame() {
  auto& registry = import_task_slot_registry();
  std::lock_guard lock(registry.mutex);
  bool waiting = false;
  std::erase_if(registry.slots, [&](const std::weak_ptr<ImportTaskSlot>& weak) {
    auto slot = weak.lock();
    if (!slot) return true;
    // Runs with the registry's mutex held, so has_result must not call back into the registry:
    // std::mutex is not recursive.
    waiting = waiting || slot->has_result();
    return false;
  });
  return waiting;
}

}  // namespace qim_app_shared::pages::import_dialog
