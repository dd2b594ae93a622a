/*
 * Keeps a process-wide, mutex-guarded list of weak references to export slots, added when a dialog
 * opens and asked when the host decides about drawing.
 */
#include "pages/export_dialog/export_dialog_registry.h"

#include <mutex>
#include <vector>

namespace qim_app_shared::pages::export_dialog {

namespace {

struct Registry {
  std::mutex mutex;
  std::vector<std::weak_ptr<ExportSlot>> slots;
};

Registry& registry() {
  static Registry r;
  return r;
}

}  // namespace

void export_dialog_register(const std::shared_ptr<ExportDialogState>& state) {
  std::lock_guard lock(registry().mutex);
  // Slots that have died are dropped here, so the list does not grow with each dialog opened.
  std::erase_if(registry().slots, [](const auto& weak) { return weak.expired(); });
  registry().slots.push_back(state->slot);
}

bool export_dialog_needs_frame() {
  std::lock_guard lock(registry().mutex);
  for (const auto& weak : registry().slots)
    if (auto slot = weak.lock(); slot && slot->result()) return true;
  return false;
}

}  // namespace qim_app_shared::pages::export_dialog
