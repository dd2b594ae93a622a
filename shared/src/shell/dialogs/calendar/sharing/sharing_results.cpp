#include "shell/dialogs/calendar/sharing/sharing_results.h"

namespace qim_app_shared::shell::dialogs::calendar_sharing {

SharingPickup sharing_take_results(SharingModel& model, LoadSlot& load, ApplySlot& apply) {
  SharingPickup pickup;
  auto loaded = load.take_result();
  auto applied = apply.take_result();
  pickup.taken = loaded.has_value() || applied.has_value();
  std::lock_guard lock(model.mutex);
  auto& state = model.state;
  if (loaded) {
    if (*loaded) {
      sharing_model_apply_snapshot(state, std::move(**loaded));
    } else {
      state.notice = loaded->error();
    }
  }
  if (!applied) return pickup;
  if (!*applied) {
    state.notice = applied->error();
    return pickup;
  }
  if (auto* page = std::get_if<SharedUsersPage>(&**applied)) {
    sharing_apply_page(state, page->entries, page->total);
    return pickup;
  }
  auto& saved = std::get<AccessSaved>(**applied);
  pickup.lists = std::move(saved.lists);
  if (saved.snapshot) {
    sharing_model_apply_snapshot(state, std::move(*saved.snapshot));
  } else {
    pickup.reload = true;
  }
  state.notice = saved.follow_up_error.empty() ? saved.message : saved.message + " " + saved.follow_up_error;
  return pickup;
}

}  // namespace qim_app_shared::shell::dialogs::calendar_sharing
