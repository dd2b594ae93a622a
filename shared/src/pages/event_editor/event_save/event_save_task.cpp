#include "pages/event_editor/event_save/event_save_task.h"

#include "core/horlane/change_refusal.h"
#include "core/horlane/changes_wait.h"
#include "core/horlane/client.h"
#include "core/horlane/event_save/event_save.h"
#include "core/horlane/event_version.h"
#include "core/horlane/mutation_journal.h"
#include "core/horlane/reminder_definitions/calendar_permission.h"
#include "core/horlane/reminder_definitions/kept_reminders.h"
#include "core/horlane/waiting_rows.h"

namespace qim_app_shared::pages::event_editor {

namespace hl = core::horlane;
namespace es = core::horlane::event_save;
namespace rd = core::horlane::reminder_definitions;

namespace {

using core::kd_sockets::service_error;
using core::kd_sockets::ServiceError;

tl::unexpected<EventSaveFailure> failed(ServiceError error) {
  return tl::unexpected(EventSaveFailure{EventSaveFailure::Kind::Service, std::move(error)});
}

// The event write a save makes first.
std::optional<es::EventWrite> event_write_of(const EventSaveRequest& r) {
  if (r.reminders_only) return std::nullopt;
  if (r.create) return *r.create;
  if (r.exception) return *r.exception;
  if (r.split) return *r.split;
  if (r.patch) return *r.patch;
  return std::nullopt;
}

// A write that needs nothing back from the services may wait in the journal
// for them: a plain event's create or edit, one occurrence overridden, a
// series cut at an occurrence, or every event of a series edited. Each goes
// out as the one request it is when sent at once. Changed reminders wait with
// it where the event's id and the version it will have are known before the
// services answer: with an edit of the event, or alone.
bool may_wait(const EventSaveRequest& r) {
  if (r.reminders_only) return r.save_reminders;
  if (r.save_reminders && !r.patch) return false;
  if (r.create) return r.create->repeat_rule.empty();
  if (r.exception || r.split) return true;
  return r.patch && (r.patch->repeat_rule.empty() || r.draft.occurrence || r.draft.recurring_series);
}

bool must_wait(const hl::HorlaneClient& client) { return hl::changes_wait_for_services(client.credentials.user_uuid); }

// The event's reminders once the services have taken `saved`: those the user
// may not change stay beside them. Kept on this device, an editor opened
// while the services do not answer starts from them; not kept, it only has
// less to offer then, so a failure is no failure of the save.
void keep_reminders_after(const hl::HorlaneClient& client, const std::string& event_id, const EventSaveRequest& r,
                          const std::vector<ReminderDefinition>& saved) {
  std::vector<ReminderDefinition> all = r.unchanged_reminders;
  all.insert(all.end(), saved.begin(), saved.end());
  qim::ignore_result(rd::keep_event_reminders(client.credentials.user_uuid, event_id, all));
}

bool needs_recurrence_refresh(const EventSaveRequest& r, bool is_split) {
  if (is_split) return true;
  const EventDraft& d = r.draft;
  if (d.recurring_series && d.frame_zone != d.original_frame_zone) return true;
  return d.occurrence && (d.occurrence->occurrence_flag || d.occurrence->edit_scope == EditScope::All);
}

}  // namespace

std::string next_version_text(std::string_view version) { return hl::next_event_version_text(version); }

EventSaveResult event_save_task(EventSaveRequest request) {
  hl::HorlaneClient client = hl::horlane_client(request.session);
  client.edit_identity = request.draft.client_event_uuid;

  EventSaveOutcome outcome;
  // A new event still waiting to be sent: the create takes the edit in its
  // place. One whose result is unknown cannot change until it is known, nor
  // can its reminders, which need its id at the services.
  const auto not_yet = [] { return tl::unexpected(EventSaveFailure{EventSaveFailure::Kind::NotSentYet}); };
  if (request.reminders_only && hl::is_waiting_event_id(request.reminders_only->event().id)) {
    return not_yet();
  }
  if (request.patch && hl::is_waiting_event_id(request.patch->event_id)) {
    if (request.save_reminders || !may_wait(request)) return not_yet();
    auto revised = es::revise_waiting_create(client, *request.patch);
    if (!revised) return failed(std::move(revised.error()));
    if (revised->state == hl::WaitingChangeState::Unsent) {
      outcome.waiting = true;
      outcome.mutation = std::move(request.mutation);
      return outcome;
    }
    const auto made = revised->record ? hl::answered_event(*revised->record) : std::nullopt;
    if (revised->state != hl::WaitingChangeState::Answered || !made) return not_yet();
    // The services took it meanwhile: the edit applies to the event they made.
    const hl::Event& taken = made->event();
    request.patch->event_id = taken.id;
    request.patch->carried_version = taken.version;
  }

  // Waiting, the reminders go as the editor left them; the services check
  // the rights to them when they take them.
  const bool waits = may_wait(request) && must_wait(client);
  if (request.save_reminders && !waits) {
    auto manages = rd::calendar_can_manage(client, request.draft.calendar_id);
    if (!manages || *manages != request.can_manage_group) {
      // The event write stored at Save is not sent now, nor after a restart.
      if (request.journaled_request_id) {
        qim::ignore_result(hl::withdraw_unsent_mutation(client.credentials.user_uuid, *request.journaled_request_id));
      }
      if (!manages) return failed(service_error(manages.error()));
      return tl::unexpected(EventSaveFailure{EventSaveFailure::Kind::PermissionsChanged});
    }
  }

  if (waits) {
    if (auto write = event_write_of(request)) {
      auto queued = es::queue_event_save(client, *write);
      if (!queued) return failed(std::move(queued.error()));
    }
    if (request.save_reminders) {
      const hl::Event shown = request.reminders_only ? request.reminders_only->event() : hl::Event{};
      const std::string id = request.patch ? request.patch->event_id : shown.id;
      const std::string version = request.patch ? next_version_text(request.patch->carried_version) : shown.version;
      auto queued = es::queue_event_reminders(client, id, version, request.reminders);
      if (!queued) return failed(std::move(queued.error()));
      keep_reminders_after(client, id, request, request.reminders);
    }
    outcome.waiting = true;
    outcome.mutation = std::move(request.mutation);
    return outcome;
  }
  outcome.is_split = request.split.has_value();
  outcome.repeat_rule = request.repeat_rule;

  if (request.reminders_only) {
    outcome.saved = *request.reminders_only;
  } else if (auto write = event_write_of(request)) {
    auto saved = es::save_event(client, *write);
    // Changed or deleted elsewhere since the editor opened: the journal has
    // closed the change, and the user reads why in plain words.
    if (!saved && hl::change_refused_for_good(saved.error())) {
      return tl::unexpected(EventSaveFailure{EventSaveFailure::Kind::ChangedElsewhere, std::move(saved.error())});
    }
    if (!saved) return failed(std::move(saved.error()));
    outcome.saved = std::move(saved->event);
    outcome.split_result = std::move(saved->split_result);
  } else {
    // Nothing to write: the form built no request, so no cause the user could act on.
    return failed(ServiceError{core::kd_sockets::FailureCause::Unknown, std::nullopt, "a save without an event write"});
  }

  if (request.save_reminders) {
    const hl::Event saved_event = outcome.saved.event();
    auto saved = es::save_event_reminders(client, saved_event.id, saved_event.version, request.reminders);
    if (saved) {
      keep_reminders_after(client, saved_event.id, request, *saved);
      outcome.saved_reminders = std::move(*saved);
      outcome.saved.mark_reminders_saved();
    } else {
      outcome.reminders_failure = std::move(saved.error());
    }
  }

  if (needs_recurrence_refresh(request, outcome.is_split)) {
    auto set = es::event_recurrence_set(client, outcome.saved.event().id);
    if (set) {
      outcome.recurrence_set = std::move(*set);
    } else {
      outcome.recurrence_failure = std::move(set.error());
    }
  }
  outcome.mutation = std::move(request.mutation);
  return outcome;
}

std::optional<std::string> journal_event_write(const EventSaveRequest& request) {
  auto write = event_write_of(request);
  if (!write) return std::nullopt;
  hl::HorlaneClient client = hl::horlane_client(request.session);
  client.edit_identity = request.draft.client_event_uuid;
  // Not stored (the journal busy, or a failure the task meets again and
  // reports): the task stores it before sending, as it always does.
  return es::journal_event_save(client, *write);
}

qim::Result<void> launch_event_save_task(const std::shared_ptr<EventSaveSlot>& slot, std::string status,
                                         EventSaveRequest request) {
  auto shared = std::make_shared<EventSaveRequest>(std::move(request));
  auto launched =
      client_task::launch_task(slot, std::move(status), [shared]() -> client_task::TaskResult<EventSaveResult> {
        auto result = event_save_task(std::move(*shared));
        shared->mutation.reset();
        return client_task::TaskResult<EventSaveResult>(tl::in_place, std::move(result));
      });
  return launched;
}

}  // namespace qim_app_shared::pages::event_editor
