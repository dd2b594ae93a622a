/*
 * Turns the pushed events of one frame into marks on the host's cells, queued reminder alerts and
 * wake-ups of the UI. The entry point first settles which account the reminder state belongs to,
 * then takes that account's events and applies them in order. Each event sets its own marks at
 * once, while follow-up work is gathered and requested once after the loop. The seen keys live in
 * the cells, so an event delivered again in a later batch is still recognised.
 */
#include "host/realtime_events/realtime_batch.h"

#include <variant>

#include "base/unicode_space.h"
#include "core/horlane/client.h"
#include "core/kdCore/realtime/pushed_event_kind.h"
#include "core/kdCore/signed_in_session.h"
#include "core/kdSockets/runtime_services.h"
#include "core/kdSockets/text_util.h"
#include "local_settings/settings_store.h"

namespace qim_app_shared::host::realtime_events {
namespace {

namespace ks = core::kd_sockets;
namespace kc = core::kd_core;

// Two new calendar changes in one batch set calendar_refresh twice but raise
// calendar_sync_requests by one.
struct BatchEffects {
  bool calendar_refresh = false;
  bool profile_header_changed = false;
  std::vector<std::string> contact_event_types;
};

// Empty unless login identifier, session token and uuid are all set, so a partly filled session
// counts as signed out.
std::string signed_in_user() {
  auto guard = kc::client_state_lock();
  const auto& s = guard.session();
  if (s.primary_login_identifier.empty() || s.session_token.empty() || s.user_uuid.empty()) return {};
  return s.user_uuid;
}

// The session's small picture and the own profile's picture and banner.
void apply_media_change(RealtimeHostCells& cells, const kc::ProfileMediaChanged& change, BatchEffects& effects) {
  const bool small_picture = kc::apply_small_picture_change(change);
  if (change.profile_change) cells.profile_media_changes.push_back(*change.profile_change);
  // The old flag stays in the expression so that a later change without effect cannot clear what
  // an earlier one set.
  effects.profile_header_changed = small_picture || change.profile_change || effects.profile_header_changed;
}

void queue_due_reminder(RealtimeHostCells& cells, const kc::RealtimeEvent& event) {
  const std::string user = signed_in_user();
  if (user.empty()) return;
  auto& state = cells.reminders;
  // Has to come before the key check below, or keys seen under the former account would decide for
  // this one.
  if (user != state.owner) reset_reminder_due_state(state, user);
  auto key = due_reminder_key(event.payload, user);
  if (!key) return;
  auto reminder = decode_reminder_due(event.payload);
  // The start is 0 when the record leaves it out, so the lower bound also drops a reminder without
  // a start.
  if (!reminder || reminder->event_uuid.empty() || reminder->occurrence_start_ms < 1) return;
  if (qim::trim_unicode_space(reminder->event_title).empty()) {
    auto title = event.payload.find("title");
    if (title == event.payload.end() || !title->is_string()) return;
    reminder->event_title = title->get<std::string>();
  }
  // Recorded only after every check has passed: a reminder dropped for a bad record can still be
  // queued when it arrives again in good shape.
  if (!state.seen_keys.insert(*key)) return;
  std::lock_guard lock(state.queue->mutex);
  state.queue->alerts.push_back(ReminderAlert{user, *key, std::move(*reminder)});
}

// The one process-wide counter the calendar client also raises after its
// own mutations; the reminders page and the page dispatcher watch it.
void count_calendar_change() {
  core::horlane::raise_calendar_change_counter();
  ks::wake_ui();
}

void apply_event(RealtimeHostCells& cells, const kc::RealtimeEvent& event, const std::string& own_device,
                 bool auto_manage_reminders, BatchEffects& effects) {
  using kc::PushedEventKind;
  const PushedEventKind kind = kc::pushed_event_kind(event.api_code);
  if (kind == PushedEventKind::WellbeingSyncDirty) {
    cells.wellbeing_dirty = true;
    return;
  }
  if (kind == PushedEventKind::ReminderDue && auto_manage_reminders) queue_due_reminder(cells, event);
  // Set before the duplicate and origin checks, so a repeated event or this client's own echo
  // still refreshes notifications and counts.
  cells.notifications_refresh->store(true);
  cells.counts_stale->store(true);
  ks::wake_ui();
  switch (kind) {
    case PushedEventKind::CalendarChange:
      // The seen check stands first because it records the keys; after the origin check, && would
      // skip it for an own echo.
      if (realtime_event_is_new(cells.sync_seen_keys, event) && !is_own_change_event(event, own_device)) {
        count_calendar_change();
        effects.calendar_refresh = true;
      }
      return;
    case PushedEventKind::CalendarAccessChange:
      if (realtime_event_is_new(cells.sync_seen_keys, event)) {
        // An own access change leaves the counter alone but, unlike an own calendar change, still
        // asks for a sync.
        if (!is_own_change_event(event, own_device)) count_calendar_change();
        effects.calendar_refresh = true;
      }
      return;
    case PushedEventKind::ReminderScheduleChange:
      if (realtime_event_is_new(cells.sync_seen_keys, event)) count_calendar_change();
      return;
    case PushedEventKind::RelationshipsChanged:
      if (realtime_event_is_new(cells.sync_seen_keys, event)) {
        effects.contact_event_types.push_back(contact_event_type(event.payload));
      }
      return;
    case PushedEventKind::ReminderDue:
    case PushedEventKind::WellbeingSyncDirty:
    case PushedEventKind::Other:
      return;
  }
}

}  // namespace

void reset_reminder_due_state(ReminderDueState& state, const std::string& user_uuid) {
  state.owner = user_uuid;
  state.seen_keys.clear();
  // The queue object stays and only its alerts go, so a holder of the shared pointer keeps looking
  // at the live queue.
  std::lock_guard lock(state.queue->mutex);
  state.queue->alerts.clear();
}

void apply_realtime_batch(RealtimeHostCells& cells, std::vector<kc::PushedEvent> events, bool auto_manage_reminders) {
  if (events.empty()) return;
  BatchEffects effects;
  const std::string own_device = own_device_id();
  for (const kc::PushedEvent& pushed : events) {
    if (const auto* change = std::get_if<kc::ProfileMediaChanged>(&pushed)) {
      apply_media_change(cells, *change, effects);
    } else {
      apply_event(cells, std::get<kc::RealtimeEvent>(pushed), own_device, auto_manage_reminders, effects);
    }
  }
  // The contacts feature classifies them and refreshes when it can.
  for (auto& type : effects.contact_event_types) cells.contact_event_types.push_back(std::move(type));
  if (effects.calendar_refresh) {
    ++cells.calendar_sync_requests;
    ks::wake_ui();
  }
  if (effects.profile_header_changed) {
    ++cells.profile_header_syncs;
    ks::wake_ui();
  }
}

}  // namespace qim_app_shared::host::realtime_events

namespace qim_app_shared::host::realtime_events {

void apply_pushed_events(RealtimeHostCells& cells) {
  const bool reminders_on = local_settings::load_local_settings().auto_manage_reminders;
  const std::string user = signed_in_user();
  // Done before the batch, which returns at once when it is empty: turning reminders off or
  // signing out must drop waiting alerts even if nothing was pushed.
  if (!reminders_on || cells.reminders.owner != user) reset_reminder_due_state(cells.reminders, user);
  apply_realtime_batch(cells, core::kd_core::take_pushed_events(user), reminders_on);
}

}  // namespace qim_app_shared::host::realtime_events
