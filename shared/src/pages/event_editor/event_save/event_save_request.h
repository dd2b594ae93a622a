#pragma once
// One save of the event editor as the form gives it: the form copy, the
// reminders to store, exactly one of a new event, an occurrence override, a
// series split, a patch or "reminders only", and the open store mutation
// that the save holds until its outcome is applied. The save itself, and
// what it answers, belong to the calendar client (save_event_with_reminders).

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/calendar_store/mutation_token.h"
#include "core/horlane/client_state.h"
#include "core/horlane/edit_context/recurrence_set.h"
#include "core/horlane/event_save/event_save_outcome.h"
#include "core/horlane/event_save/event_write.h"
#include "core/horlane/reminder_definitions/reminder_definition.h"
#include "core/horlane/sent_event.h"
#include "core/kdSockets/service_error.h"
#include "pages/event_editor/event_form/event_draft.h"
#include "pages/event_editor/event_form/repeat_rule.h"

namespace qim_app_shared::pages::event_editor {

using core::horlane::SentEvent;
using core::horlane::edit_context::RecurrenceSet;
using core::horlane::reminder_definitions::ReminderDefinition;
using qim_app_shared::core::calendar_store::MutationToken;

using core::horlane::event_save::CreateEventRequest;
using core::horlane::event_save::PatchEventRequest;
using core::horlane::event_save::PatchMode;
using core::horlane::event_save::RecurrenceExceptionRequest;
using core::horlane::event_save::SplitSeriesRequest;

struct EventSaveRequest {
  core::horlane::SessionCredentials session;
  EventDraft draft;
  std::vector<ReminderDefinition> reminders;
  /// The event's reminders this user may not change, which the services
  /// keep as they are beside those saved.
  std::vector<ReminderDefinition> unchanged_reminders;
  std::optional<SplitSeriesRequest> split;
  /// For "reminders only": the event as the editor holds it.
  std::optional<SentEvent> reminders_only;
  std::optional<CreateEventRequest> create;
  std::optional<RecurrenceExceptionRequest> exception;
  std::optional<PatchEventRequest> patch;
  std::optional<MutationToken> mutation;
  /// The repeat rule the form gives, built with the request on the UI
  /// thread (where a failure's sentence belongs); none when it gives none.
  std::optional<std::string> repeat_rule;
  /// What that rule was built of.
  RepeatRuleInputs repeat_inputs;
  bool save_reminders = false;
  bool can_manage_group = false;
  /// The request id of the event write, when it was put in the journal at
  /// Save, before the task started.
  std::optional<std::string> journaled_request_id;
};

using core::horlane::event_save::EventSaveOutcome;
using core::horlane::event_save::SaveRefusal;

}  // namespace qim_app_shared::pages::event_editor
