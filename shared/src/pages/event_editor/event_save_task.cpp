/*
 * Carries one save of the event editor to the services. event_write_of turns the request into an
 * operation and a positional field list; journal_event_write uses it to store the write before
 * sending, and event_save_task to queue or send it. The task keeps a fixed order: calendar
 * permission, event write, reminders, recurrence set, and the last two steps address the event by
 * the id in the saved row. An error up to the check of that row fails the save; a later one
 * becomes a text in the outcome, because the event is stored by then.
 */
#include "pages/event_editor/event_save_task.h"

#include "languages/ui_text.h"
#include "core/horlane/client.h"
#include "core/horlane/event_delete/series_splits.h"
#include "core/horlane/event_version.h"
#include "core/horlane/mutation_journal.h"
#include "core/horlane/origin_client.h"
#include "core/kdCore/services_silence.h"
#include "core/horlane/reminder_definitions/calendar_permission.h"
#include "core/kdSockets/uuid.h"
#include "pages/event_editor/editor_text.h"
#include "pages/event_editor/repeat_rule.h"
#include "texts/text_ids.h"
#include "vantrel_widgets/vantrelCalendar/row_columns/row_columns.h"

namespace qim_app_shared::pages::event_editor {

namespace event_column = qim::vantrel_widgets::vantrel_calendar_db::event_column;

namespace hl = core::horlane;
namespace rd = core::horlane::reminder_definitions;

namespace {

/// Rows the service answers a write with.
constexpr std::size_t kSavedRowColumns = 36;

// Past the end of the row the answer is empty, which matters for a reminders-only row: its length
// is not checked before use.
std::string text_or_empty(const Texts& row, std::size_t i) { return i < row.size() ? row[i] : std::string(); }

// The fields are told apart by position alone, so an empty slot must stay in its place. The kind
// is trimmed and lowered just for the comparison: " Special_Day " counts as a special day, yet is
// sent as it was typed. A special day sends empty start and end milliseconds instead of "0" and
// carries its dates in special_start and special_end.
Texts create_texts(const CreateEventRequest& c) {
  std::string kind = std::string(hl::trim(c.kind));
  std::string lowered = kind;
  for (char& ch : lowered) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
  const bool special = lowered == "special_day";
  return {c.calendar_id,
          c.title,
          c.description,
          c.location,
          special ? std::string() : std::to_string(c.start_ms),
          special ? std::string() : std::to_string(c.end_ms),
          c.all_day ? "1" : "0",
          "default",
          c.availability.empty() ? "opaque" : c.availability,
          c.repeat_rule,
          "",
          "",
          "",
          "",
          core::kd_sockets::uuid_v7(),
          c.kind.empty() ? "default" : c.kind,
          c.local_start,
          c.local_end,
          c.special_start,
          c.special_end,
          c.zone_name,
          hl::origin_client_id(),
          "",
          ""};
}

// The request already holds text, so nothing is converted and empty values go out as empty. The
// uuid, made anew on each call, sits at index 14 as in create_texts; the split and exception lists
// have it at index 4.
Texts patch_texts(const PatchEventRequest& p) {
  return {p.event_id,    p.calendar_id,  p.title,         p.description,       p.location,
          p.start_ms,    p.end_ms,       p.all_day,       "default",           p.availability,
          p.repeat_rule, "",             "",              p.carried_version,   core::kd_sockets::uuid_v7(),
          p.local_start, p.local_end,    p.special_start, p.special_end,       hl::origin_client_id(),
          "",            "",             p.zone_name,     p.mode};
}

Texts split_texts(const SplitSeriesRequest& s) {
  return {s.calendar_id, s.series_id,   s.occurrence_start, s.series_revision, core::kd_sockets::uuid_v7(),
          s.title,       s.description, s.location,         s.all_day,         "default",
          s.availability, s.repeat_rule, s.explicit_dates,  "",                s.start,
          s.end,         s.zone_name,   s.excluded_dates,   s.extra_dates,     s.stop};
}

// A cancelled occurrence differs by the "1" at index 3 alone: its title, times and other texts are
// still sent. Index 11 stays empty because the request has no repeat rule.
Texts exception_texts(const RecurrenceExceptionRequest& e) {
  return {e.calendar_id, e.series_id, e.occurrence_start, e.cancelled ? "1" : "0", core::kd_sockets::uuid_v7(),
          e.title,       e.description, e.location,       e.all_day,              "default",
          e.availability, "",           e.start,          e.end,                  e.exception_revision,
          e.special_start, e.special_end};
}

// The event write a save makes first: its operation and fields.
struct EventWrite {
  // Points at a string literal, so it needs no owner and outlives the moved fields.
  const char* operation;
  Texts fields;
};
// The first match wins, and "reminders only" is tested first, so such a request writes no event
// even if another part were set. No value means there is nothing to send.
std::optional<EventWrite> event_write_of(const EventSaveRequest& r) {
  if (r.reminders_only_row) return std::nullopt;
  if (r.create) return EventWrite{"HAPI_CreateEvent", create_texts(*r.create)};
  if (r.exception) return EventWrite{"HAPI_CreateRecurrenceException", exception_texts(*r.exception)};
  if (r.split) return EventWrite{"HAPI_SplitRecurringSeries", split_texts(*r.split)};
  if (r.patch) return EventWrite{"HAPI_PatchEvent", patch_texts(*r.patch)};
  return std::nullopt;
}

// A plain event's create or edit without reminder changes needs nothing back
// from the services, so it may wait in the journal for them.
bool may_wait(const EventSaveRequest& r) {
  // Reminders need the id of the saved row, and a split or an override is more than a plain event,
  // so these are sent at once. A create is then judged by its rule alone, a patch also by the
  // draft it came from.
  if (r.save_reminders || r.reminders_only_row || r.split || r.exception) return false;
  if (r.create) return r.create->repeat_rule.empty();
  return r.patch && r.patch->repeat_rule.empty() && !r.draft.occurrence && !r.draft.recurring_series;
}

// While the services do not answer, or changes of the account saved earlier
// still wait for them, the write waits behind those: it goes out in its turn
// once they answer, and the pages show it as not sent yet meanwhile.
bool must_wait(const hl::HorlaneClient& client) {
  if (core::kd_core::shows_offline(core::kd_core::client_state_lock().session())) return true;
  // Read afresh: what this process last saw of the journal may be behind it.
  if (!hl::load_horlane_journal(client.credentials.user_uuid)) return false;
  // A journal that could not be loaded has already answered false above, so the write is then sent
  // directly instead of queued.
  return !hl::waiting_horlane_mutations(client.credentials.user_uuid).empty();
}

// A split always needs the set read again. Otherwise it takes a series whose frame zone was
// changed, or an opened occurrence that has its flag set or was edited with scope All; a plain
// event asks nothing more.
bool needs_recurrence_refresh(const EventSaveRequest& r, bool is_split) {
  if (is_split) return true;
  const EventDraft& d = r.draft;
  if (d.recurring_series && d.frame_zone != d.original_frame_zone) return true;
  return d.occurrence && (d.occurrence->occurrence_flag || d.occurrence->edit_scope == EditScope::All);
}

}  // namespace

std::string next_version_text(std::string_view version) { return hl::next_event_version_text(version); }

// The request is taken by value and owns the mutation token. On an error return the token ends
// with the request; on success it is moved into the outcome, so the caller holds it until the
// result is applied.
qim::Result<EventSaveOutcome> event_save_task(EventSaveRequest request) {
  hl::HorlaneClient client = hl::horlane_client(request.session);
  // Must be set before the first call; journal_event_write sets the same identity on its own
  // client.
  client.edit_identity = request.draft.client_event_uuid;

  if (request.save_reminders) {
    auto manages = rd::calendar_can_manage(client, request.draft.calendar_id);
    // A change in either direction stops the save: reminders prepared without the right to manage
    // the group are refused too if the right has been granted since.
    if (!manages || *manages != request.can_manage_group) {
      // The event write stored at Save is not sent now, nor after a restart.
      if (request.journaled_request_id) {
        qim::ignore_result(hl::withdraw_unsent_mutation(client.credentials.user_uuid, *request.journaled_request_id));
      }
      if (!manages) return tl::unexpected(manages.error());
      return qim::fail(languages::ui_text(texts::event::calendar_permissions_changed_close));
    }
  }

  EventSaveOutcome outcome;
  // may_wait comes first, so the journal is not read for a save that could not wait anyway.
  if (may_wait(request) && must_wait(client)) {
    // Holds a value here: may_wait answers true just for a create or a patch, and event_write_of
    // has a write for both.
    auto write = event_write_of(request);
    auto queued = hl::queue_journaled_change(client, write->operation, std::move(write->fields));
    if (!queued) return tl::unexpected(queued.error());
    // saved_row stays empty on this path, so a reader of the outcome has to look at waiting first.
    outcome.waiting = true;
    outcome.mutation = std::move(request.mutation);
    return outcome;
  }
  outcome.is_split = request.split.has_value();
  if (auto rule = build_repeat_rule(request.draft)) outcome.repeat_rule = *rule;

  if (request.reminders_only_row) {
    // The row the editor already had takes the place of a reply, so the reminder step below finds
    // its id and version.
    outcome.saved_row = *request.reminders_only_row;
  } else if (auto write = event_write_of(request)) {
    auto reply = hl::horlane_call(client, write->operation, std::move(write->fields), {}, {});
    if (!reply) return tl::unexpected(reply.error());
    if (request.split) {
      // A split answers with the new row in p4 and its own result in p3, where the other writes
      // put the row. An empty p4 leaves saved_row empty, and the check below then refuses it.
      if (!reply->p4.empty()) outcome.saved_row = reply->p4.front();
      outcome.split_result = std::move(reply->p3);
      // Remembered for a later "All events" deletion of either part; the
      // service links them nowhere. Not remembered, the deletion only says
      // less, so a failure to write is no failure of the save.
      if (!outcome.split_result->empty() && !outcome.saved_row.empty()) {
        qim::ignore_result(hl::event_delete::note_series_split(client.credentials.user_uuid,
                                                               outcome.split_result->front(),
                                                               outcome.saved_row.front()));
      }
    } else {
      outcome.saved_row = std::move(reply->p3);
    }
  }
  // A written event comes back as a full row with its id; anything else
  // would leave the editor without the event it just saved.
  if (!request.reminders_only_row &&
      (outcome.saved_row.size() != kSavedRowColumns || hl::is_blank(text_or_empty(outcome.saved_row, 0)))) {
    // This comes before the reminder call, so that reminders are not sent for a written event with
    // a blank id.
    return qim::fail("Horlane returned an invalid saved event.");
  }

  if (request.save_reminders) {
    hl::Rows rows;
    for (const auto& reminder : request.reminders) rows.push_back(reminder.to_service_row());
    Texts p3{text_or_empty(outcome.saved_row, 0), text_or_empty(outcome.saved_row, 23), core::kd_sockets::uuid_v7()};
    auto reply = hl::horlane_call(client, "HAPI_SetEventReminders", std::move(p3), std::move(rows), {});
    // A failed call and a reply that cannot be decoded end in the same result, so both give the
    // one warning below.
    qim::Result<std::vector<ReminderDefinition>> saved =
        reply ? rd::decode_reminder_definitions(reply->p4) : tl::unexpected(reply.error());
    if (saved) {
      outcome.saved_reminders = std::move(*saved);
      Texts& row = outcome.saved_row;
      if (row.size() > event_column::version) {
        // The row dates from before the reminder write, so its version is moved on here instead of
        // being read again. The size tests cover a reminders-only row, which may be shorter.
        row[event_column::version] = next_version_text(row[event_column::version]);
      }
      if (row.size() > event_column::reminders_flag) row[event_column::reminders_flag] = "0";
    } else {
      // The save goes on: the event is stored, and the outcome carries this text beside the saved
      // row.
      outcome.reminders_error = languages::ui_text(texts::event::reminders_were_not_saved) + saved.error().message +
                                languages::ui_text(texts::event::your_reminder_edits_are);
    }
  }

  if (needs_recurrence_refresh(request, outcome.is_split)) {
    const std::string id = text_or_empty(outcome.saved_row, 0);
    auto reply = hl::horlane_call(client, "HAPI_GetEventRecurrenceSet", {id}, {}, {});
    qim::Result<RecurrenceSet> set = reply ? core::horlane::edit_context::parse_recurrence_set(reply->p3)
                                           : qim::Result<RecurrenceSet>(tl::unexpected(reply.error()));
    // A set of another event is turned into an error, so it takes the same path as a failed call
    // and is not shown for this one.
    if (set && set->series_id() != id) set = qim::fail("Recurrence details belong to a different event");
    if (set) {
      outcome.recurrence_set = std::move(*set);
    } else {
      outcome.recurrence_error =
          replace_all(languages::ui_text(texts::additional::the_event_was_saved), "{error}", set.error().message);
    }
  }
  outcome.mutation = std::move(request.mutation);
  return outcome;
}

// Works on a copy of the fields, so the request stays whole for the task. No value can mean that
// there was no event write or that it was not stored.
std::optional<std::string> journal_event_write(const EventSaveRequest& request) {
  auto write = event_write_of(request);
  if (!write) return std::nullopt;
  hl::HorlaneClient client = hl::horlane_client(request.session);
  client.edit_identity = request.draft.client_event_uuid;
  auto stored = hl::journal_mutation_before_send(client, write->operation, std::move(write->fields), {});
  // Not stored (the journal busy, or a failure the task meets again and
  // reports): the task stores it before sending, as it always does.
  return stored ? *stored : std::nullopt;
}

qim::Result<void> launch_event_save_task(const std::shared_ptr<EventSaveSlot>& slot, std::string status,
                                         EventSaveRequest request) {
  // Shared ownership lets the callable be copied without copying the request. The request is moved
  // out when it runs, so it serves one run.
  auto shared = std::make_shared<EventSaveRequest>(std::move(request));
  auto launched = client_task::launch_task(slot, std::move(status), [shared]() -> client_task::TaskResult<EventSaveOutcome> {
    auto outcome = event_save_task(std::move(*shared));
    // A moved-from optional still holds a value, so what is left of the token is dropped here and
    // not when the last copy of the callable goes.
    shared->mutation.reset();
    if (!outcome) return tl::unexpected(outcome.error().message);
    return std::move(*outcome);
  });
  return launched;
}

}  // namespace qim_app_shared::pages::event_editor
