/*
 * Keeps the calendar inputs, the loaded values and one background task in step with the signed-in
 * user. The host step starts a due load and records in a PendingApply which inputs its result may
 * change; the apply step later takes the result and checks that record against the inputs. The
 * state is guarded by page.mutex, which is not recursive, so functions here release it before
 * calling another that locks it. Both steps are meant to run on every frame, and flags set in one
 * frame are acted on in a later one.
 */
#include "pages/settings_calendar/calendar_settings_page.h"

#include "core/kdSockets/runtime_services.h"
#include "core/kdSockets/screen_error.h"
#include "languages/ui_text.h"
#include "texts/text_ids.h"

namespace qim_app_shared::pages::settings_calendar {

namespace vw = qim::vantrel_widgets;
namespace us = core::usersettings::client;

CalendarSettingsInputs CalendarSettingsPage::reset_inputs() {
  CalendarSettingsInputs inputs;
  *inputs.group.value = true;
  return inputs;
}

CalendarSettingsState CalendarSettingsPage::snapshot() const {
  std::lock_guard lock(*mutex);
  return *state;
}

CalendarUserSettings CalendarSettingsPage::input_values() const {
  return CalendarUserSettings{inputs.zone.text->get(), *inputs.sharing.value, *inputs.group.value};
}

void bind_account(CalendarSettingsPage& page, const std::string& user_id) {
  {
    std::lock_guard lock(*page.mutex);
    if (page.state->owner == user_id) return;
  }
  // Called after the block above has released the mutex, because reset() locks it again. The owner
  // is written afterwards, since reset() clears it with the rest of the state.
  reset(page);
  std::lock_guard lock(*page.mutex);
  page.state->owner = user_id;
}

void reset(CalendarSettingsPage& page) {
  if (page.slot->reset()) core::kd_sockets::wake_ui();
  {
    std::lock_guard lock(*page.mutex);
    // This flag survives the reset. If it fell back to false while the page is open, the next host
    // step would take that for entering the page and request a second load.
    const bool shown = page.state->page_shown_last_frame;
    *page.state = CalendarSettingsState{};
    page.state->page_shown_last_frame = shown;
    page.state->changed = true;
  }
  vw::set_bound_text(*page.inputs.zone.text, *page.inputs.zone.revision, "");
  vw::flag_binding_set(page.inputs.sharing, false);
  vw::flag_binding_set(page.inputs.group, true);
}

PendingApply pending_apply(CalendarSettingsPage& page, PendingKind kind) {
  const CalendarUserSettings now = page.input_values();
  std::lock_guard lock(*page.mutex);
  PendingApply p;
  p.kind = kind;
  const auto& loaded = page.state->loaded;
  // A save, or a load with nothing loaded yet, has no differing baseline to respect, so all three
  // inputs are open to the result. Otherwise an input is open only while it equals the loaded
  // value: loaded "Europe/Paris" with "Europe/Rome" typed gives apply_zone false, and the edit
  // stays.
  const bool all = kind == PendingKind::Save || !loaded;
  p.apply_zone = all || now.working_time_zone == loaded->working_time_zone;
  p.apply_sharing = all || now.allow_contact_calendar_direct_share == loaded->allow_contact_calendar_direct_share;
  p.apply_group = all || now.allow_group_reminders == loaded->allow_group_reminders;
  // These revisions reveal edits made after this point, which the comparison above cannot see.
  p.zone_revision = *page.inputs.zone.revision;
  p.sharing_revision = *page.inputs.sharing.revision;
  p.group_revision = *page.inputs.group.revision;
  return p;
}

bool task_slot_busy_or_unread(const CalendarSettingsSlot& slot) { return slot.in_flight() || slot.is_loaded(); }

bool can_save(const CalendarSettingsPage& page) {
  {
    std::lock_guard lock(*page.mutex);
    if (!page.state->loaded) return false;
  }
  return !task_slot_busy_or_unread(*page.slot);
}

// Only raises a flag; the load itself starts in a later host step, once the slot is free.
void refresh_clicked(CalendarSettingsPage& page) {
  {
    std::lock_guard lock(*page.mutex);
    page.state->reload_requested = true;
    page.state->changed = true;
  }
  core::kd_sockets::wake_ui();
}

std::optional<core::kd_core::SessionSnapshot> settings_session() {
  auto guard = core::kd_core::client_state_lock();
  auto snapshot = core::kd_core::session_snapshot(guard.session());
  // A session lacking any one of the three values counts as no session at all.
  if (snapshot.primary_login_identifier.empty() || snapshot.session_token.empty() || snapshot.user_uuid.empty()) {
    return std::nullopt;
  }
  return snapshot;
}

void calendar_settings_host_step(CalendarSettingsPage& page, bool settings_shown, bool settings_or_devices_shown,
                                 const std::optional<core::kd_core::SessionSnapshot>& session) {
  {
    std::lock_guard lock(*page.mutex);
    // Reacts to the change from hidden to shown, not to being shown, so an open page does not
    // reload on every frame.
    if (settings_shown && !page.state->page_shown_last_frame) {
      page.state->reload_requested = true;
      page.state->changed = true;
    }
    page.state->page_shown_last_frame = settings_shown;
  }
  if (!settings_or_devices_shown || !session) return;
  // Binding comes before the busy check, so that a change of user first clears the slot of the
  // previous user's work.
  bind_account(page, session->user_uuid);
  if (task_slot_busy_or_unread(*page.slot)) return;
  {
    std::lock_guard lock(*page.mutex);
    // load_started stays true after a failure, so a failed load is not repeated each frame; it
    // takes a new reload request.
    if (page.state->load_started && !page.state->reload_requested) return;
  }
  // Taken before the task starts, so an edit made while it runs has a newer revision than the
  // recorded one.
  const PendingApply pending = pending_apply(page, PendingKind::Load);
  auto generation = page.slot->start(languages::ui_text(texts::common::loading));
  if (!generation) return;  // refused: the next frame tries again
  // The closure holds its own copies of the slot pointer, generation and session, so the task does
  // not depend on the caller's references.
  core::kd_sockets::spawn_task(
      [slot = page.slot, g = *generation, snapshot = *session] { us::user_settings_list(slot, g, snapshot); });
  // Reached only when the slot accepted the task. After a refusal the reload request is still set
  // and the earlier pending record is untouched.
  std::lock_guard lock(*page.mutex);
  page.state->pending = pending;
  page.state->load_started = true;
  page.state->reload_requested = false;
  page.state->notice.reset();
  page.state->changed = true;
}

bool calendar_settings_apply(CalendarSettingsPage& page, const std::optional<core::kd_core::SessionSnapshot>& session,
                             const ApplyEffects& effects) {
  bool changed = false;
  // Signing out resets the page once: the reset empties the owner, so later frames without a
  // session skip this branch.
  if (session) {
    bind_account(page, session->user_uuid);
  } else if (!page.snapshot().owner.empty()) {
    reset(page);
    changed = true;
  }
  auto result = page.slot->take_result();
  if (!result) return changed;
  PendingApply pending;
  std::string owner;
  {
    std::lock_guard lock(*page.mutex);
    pending = page.state->pending;
    owner = page.state->owner;
    if (pending.kind == PendingKind::None) return true;  // nothing asked for it
    // The record is used up together with its result, so it cannot be applied to another one.
    page.state->pending.kind = PendingKind::None;
  }
  if (!*result) {
    // The service's failure names its operation and transport; the user
    // reads a sentence, and the detail goes to the log.
    const std::string shown = core::kd_sockets::screen_error_text(result->error());
    {
      std::lock_guard lock(*page.mutex);
      // With values already loaded, they and the inputs stay as they are and no notice replaces
      // them.
      if (!page.state->loaded) page.state->notice = shown;
      page.state->changed = true;
      page.state->feedback = SaveFeedback::None;
    }
    if (effects.show_message) effects.show_message(shown);
    return true;
  }
  const CalendarUserSettings values = **result;
  // Runs with the mutex released, and reports the service's zone even when the zone input keeps
  // the user's own edit.
  if (effects.working_zone_loaded) effects.working_zone_loaded(owner, values.working_time_zone);
  auto& in = page.inputs;
  // Both checks must hold: the input was open at the start and has not changed since. If revision
  // 4 was recorded and typing raised it to 5, the field is left alone.
  if (pending.apply_zone && *in.zone.revision == pending.zone_revision) {
    vw::set_bound_text(*in.zone.text, *in.zone.revision, values.working_time_zone);
  }
  if (pending.apply_sharing && *in.sharing.revision == pending.sharing_revision) {
    vw::flag_binding_set(in.sharing, values.allow_contact_calendar_direct_share);
  }
  if (pending.apply_group && *in.group.revision == pending.group_revision) {
    vw::flag_binding_set(in.group, values.allow_group_reminders);
  }
  // Read after the inputs were updated. Typing during a save leaves them different from the saved
  // values, so no success is shown for text that was not saved.
  const bool inputs_equal = page.input_values() == values;
  {
    std::lock_guard lock(*page.mutex);
    // Becomes the baseline for the next pending_apply, even for inputs that kept an edit; those
    // still differ from it and stay protected from later loads.
    page.state->loaded = values;
    page.state->changed = true;
    page.state->notice.reset();
    page.state->feedback =
        pending.kind == PendingKind::Save && inputs_equal ? SaveFeedback::Success : SaveFeedback::None;
  }
  core::kd_sockets::wake_ui();
  return true;
}

}  // namespace qim_app_shared::pages::settings_calendar
