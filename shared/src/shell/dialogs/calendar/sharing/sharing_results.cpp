/*
 * Empties both slots first and then, under the model's lock, turns what they held into model
 * state, a notice and hints for the caller. A load result is applied before an apply result, so
 * when both arrive together the later one decides the notice.
 */
#include "shell/dialogs/calendar/sharing/sharing_results.h"

namespace qim_app_shared::shell::dialogs::calendar_sharing {

namespace ks = core::kd_sockets;

SharingPickup sharing_take_results(SharingModel& model, LoadSlot& load, ApplySlot& apply) {
  SharingPickup pickup;
  auto loaded = load.take_result();
  auto applied = apply.take_result();
  pickup.taken = loaded.has_value() || applied.has_value();
  std::lock_guard lock(model.mutex);
  auto& state = model.state;
  if (loaded) {
    // Three layers are unwrapped in turn: whether a result was waiting, whether the task itself
    // ran through, and whether the service answered with data.
    if (!*loaded) {
      state.notice = loaded->error();
    } else if (!**loaded) {
      state.notice = ks::service_error_text((*loaded)->error());
    } else {
      sharing_model_apply_snapshot(state, std::move(***loaded));
    }
  }
  if (!applied) return pickup;
  if (!*applied) {
    state.notice = applied->error();
    return pickup;
  }
  if (!**applied) {
    state.notice = ks::service_error_text((*applied)->error());
    return pickup;
  }
  auto& outcome = ***applied;
  if (auto* page = std::get_if<SharedUsersPage>(&outcome)) {
    sharing_apply_page(state, page->entries, page->total);
    return pickup;
  }
  auto& saved = std::get<AccessSaved>(outcome);
  pickup.lists = std::move(saved.lists);
  if (saved.snapshot) {
    sharing_model_apply_snapshot(state, std::move(*saved.snapshot));
  } else {
    pickup.reload = true;
  }
  // The notice is set after the snapshot is applied, and a follow-up failure is appended to the
  // saved message instead of replacing it.
  state.notice = saved.follow_up_error ? saved.message + " " + ks::service_error_text(*saved.follow_up_error)
                                       : saved.message;
  return pickup;
}

}  // namespace qim_app_shared::shell::dialogs::calendar_sharing
