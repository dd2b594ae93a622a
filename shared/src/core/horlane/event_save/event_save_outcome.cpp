#include "core/horlane/event_save/event_save_outcome.h"

#include "core/horlane/change_refusal.h"
#include "core/horlane/changes_wait.h"
#include "core/horlane/event_save/event_save.h"
#include "core/horlane/event_version.h"
#include "core/horlane/mutation_journal.h"
#include "core/horlane/reminder_definitions/calendar_permission.h"
#include "core/horlane/reminder_definitions/kept_reminders.h"
#include "core/horlane/reminder_definitions/reminder_sets.h"
#include "core/horlane/waiting_rows.h"

namespace qim_app_shared::core::horlane::event_save {

namespace rd = reminder_definitions;

namespace {

using edit_context::EditScope;
using kd_sockets::service_error;

HorlaneClient client_of(const EventSave& save) {
  HorlaneClient client = horlane_client(save.session);
  client.edit_identity = save.edit_identity;
  return client;
}

EventSaveOutcome refused(SaveRefusal why) {
  EventSaveOutcome outcome;
  outcome.refused = why;
  return outcome;
}

template <class W>
const W* write_as(const EventSave& s) {
  return s.write ? std::get_if<W>(&*s.write) : nullptr;
}

// A write that needs nothing back from the services may wait in the journal
// for them: a plain event's create or edit, one occurrence overridden, a
// series cut at an occurrence, or every event of a series edited. Each goes
// out as the one request it is when sent at once. Changed reminders wait with
// it where the event's id and the version it will have are known before the
// services answer: with an edit of the event, or alone.
bool may_wait(const EventSave& s) {
  if (s.reminders_only) return s.save_reminders;
  const auto* patch = write_as<PatchEventRequest>(s);
  if (s.save_reminders && !patch) return false;
  if (const auto* create = write_as<CreateEventRequest>(s)) return create->repeat_rule.empty();
  if (write_as<RecurrenceExceptionRequest>(s) || write_as<SplitSeriesRequest>(s)) return true;
  return patch && (patch->repeat_rule.empty() || s.occurrence_scope || s.recurring_series);
}

bool must_wait(const HorlaneClient& client) { return changes_wait_for_services(client.credentials.user_uuid); }

// The event's reminders once the services have taken `saved`, set at
// `version`: those the user may not change stay beside them. Kept on this
// device, an editor opened while the services do not answer starts from
// them, and a reminder the services worked out before the set shows no
// more; not kept, the editor only has less to offer then and such a
// reminder may still show, so a failure is no failure of the save.
void keep_reminders_after(const HorlaneClient& client, const std::string& event_id, const std::string& version,
                          const EventSave& s, const std::vector<rd::ReminderDefinition>& saved) {
  std::vector<rd::ReminderDefinition> all = s.unchanged_reminders;
  all.insert(all.end(), saved.begin(), saved.end());
  const std::string& account = client.credentials.user_uuid;
  qim::ignore_result(rd::note_reminder_set(account, event_id, rd::reminder_set_of(version, all)));
  qim::ignore_result(rd::keep_event_reminders(account, event_id, all));
}

bool needs_recurrence_refresh(const EventSave& s, bool is_split) {
  if (is_split) return true;
  if (s.recurring_series && s.frame_zone_changed) return true;
  return s.occurrence_scope && (s.occurrence_in_doubt || *s.occurrence_scope == EditScope::All);
}

// Puts the write and the reminders that go with it behind the account's
// waiting changes.
ServiceResult<EventSaveOutcome> wait_in_journal(const HorlaneClient& client, const EventSave& s) {
  if (s.write) {
    auto queued = queue_event_save(client, *s.write);
    if (!queued) return tl::unexpected(std::move(queued.error()));
  }
  if (s.save_reminders) {
    const auto* patch = write_as<PatchEventRequest>(s);
    const Event shown = s.reminders_only ? s.reminders_only->event() : Event{};
    const std::string id = patch ? patch->event_id : shown.id;
    const std::string version = patch ? next_event_version_text(patch->carried_version) : shown.version;
    auto queued = queue_event_reminders(client, id, version, s.reminders);
    if (!queued) return tl::unexpected(std::move(queued.error()));
    keep_reminders_after(client, id, version, s, s.reminders);
  }
  EventSaveOutcome outcome;
  outcome.waiting = true;
  return outcome;
}

}  // namespace

ServiceResult<EventSaveOutcome> save_event_with_reminders(EventSave save) {
  const HorlaneClient client = client_of(save);
  // A new event still waiting to be sent: the create takes the edit in its
  // place. One whose result is unknown cannot change until it is known, nor
  // can its reminders, which need its id at the services.
  if (save.reminders_only && is_waiting_event_id(save.reminders_only->event().id)) {
    return refused(SaveRefusal::NotSentYet);
  }
  auto* patch = save.write ? std::get_if<PatchEventRequest>(&*save.write) : nullptr;
  if (patch && is_waiting_event_id(patch->event_id)) {
    if (save.save_reminders || !may_wait(save)) return refused(SaveRefusal::NotSentYet);
    auto revised = revise_waiting_create(client, *patch);
    if (!revised) return tl::unexpected(std::move(revised.error()));
    if (revised->state == WaitingChangeState::Unsent) {
      EventSaveOutcome outcome;
      outcome.waiting = true;
      return outcome;
    }
    const auto made = revised->record ? answered_event(*revised->record) : std::nullopt;
    if (revised->state != WaitingChangeState::Answered || !made) return refused(SaveRefusal::NotSentYet);
    // The services took it meanwhile: the edit applies to the event they made.
    const Event& taken = made->event();
    patch->event_id = taken.id;
    patch->carried_version = taken.version;
  }

  // Waiting, the reminders go as the editor left them; the services check
  // the rights to them when they take them.
  const bool waits = may_wait(save) && must_wait(client);
  if (save.save_reminders && !waits) {
    auto manages = rd::calendar_can_manage(client, save.calendar_id);
    if (!manages || *manages != save.can_manage_group) {
      // The event write stored at Save is not sent now, nor after a restart.
      if (save.journaled_request_id) {
        qim::ignore_result(withdraw_unsent_mutation(client.credentials.user_uuid, *save.journaled_request_id));
      }
      if (!manages) return tl::unexpected(service_error(manages.error()));
      return refused(SaveRefusal::PermissionsChanged);
    }
    // Kept with the reminders the save keeps: an editor opened while the
    // services do not answer lists reminders set here though it never
    // loaded them.
    qim::ignore_result(rd::keep_group_reminder_right(client.credentials.user_uuid, save.calendar_id, *manages));
  }
  if (waits) return wait_in_journal(client, save);

  EventSaveOutcome outcome;
  outcome.is_split = write_as<SplitSeriesRequest>(save) != nullptr;
  outcome.repeat_rule = save.repeat_rule;
  if (save.reminders_only) {
    outcome.saved = *save.reminders_only;
  } else if (save.write) {
    auto saved = save_event(client, *save.write);
    // Changed or deleted elsewhere since the editor opened: the journal has
    // closed the change, and the user reads why in plain words.
    if (!saved && change_refused_for_good(saved.error())) return refused(SaveRefusal::ChangedElsewhere);
    if (!saved) return tl::unexpected(std::move(saved.error()));
    outcome.saved = std::move(saved->event);
    outcome.split_result = std::move(saved->split_result);
  } else {
    // Nothing to write: the form built no request, so no cause the user could act on.
    return tl::unexpected(ServiceError{kd_sockets::FailureCause::Unknown, std::nullopt, "a save without an event write"});
  }

  if (save.save_reminders) {
    const Event saved_event = outcome.saved.event();
    auto saved = save_event_reminders(client, saved_event.id, saved_event.version, save.reminders);
    if (saved) {
      keep_reminders_after(client, saved_event.id, saved_event.version, save, *saved);
      outcome.saved_reminders = std::move(*saved);
      outcome.saved.mark_reminders_saved();
    } else {
      outcome.reminders_failure = std::move(saved.error());
    }
  }

  if (needs_recurrence_refresh(save, outcome.is_split)) {
    auto set = event_recurrence_set(client, outcome.saved.event().id);
    if (set) {
      outcome.recurrence_set = std::move(*set);
    } else {
      outcome.recurrence_failure = std::move(set.error());
    }
  }
  return outcome;
}

std::optional<std::string> journal_save_write(const EventSave& save) {
  if (!save.write) return std::nullopt;
  // Not stored (the journal busy, or a failure the save meets again and
  // reports): the save stores it before sending, as it always does.
  return journal_event_save(client_of(save), *save.write);
}

}  // namespace qim_app_shared::core::horlane::event_save
