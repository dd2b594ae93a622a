#pragma once
// One save of the event editor as the background task receives it: the form
// copy, the reminders to store, exactly one of a new event, an occurrence
// override, a series split, a patch or "reminders only", and the open store
// mutation that the save holds until its outcome is applied. What the task
// answers: the saved event and the failures of the steps that may fail alone,
// or why the save failed as a whole. Failures are causes; the editor puts
// them in words on the UI thread.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/calendar_store/mutation_token.h"
#include "core/horlane/client_state.h"
#include "core/horlane/edit_context/recurrence_set.h"
#include "core/horlane/event_save/event_write.h"
#include "core/horlane/reminder_definitions/reminder_definition.h"
#include "core/horlane/sent_event.h"
#include "core/kdSockets/service_error.h"
#include "pages/event_editor/event_form/event_draft.h"

namespace qim_app_shared::pages::event_editor {

using core::horlane::SentEvent;
using core::horlane::edit_context::RecurrenceSet;
using core::horlane::reminder_definitions::ReminderDefinition;
using qim_app_shared::core::calendar_store::MutationToken;

using core::horlane::event_save::CreateEventRequest;
using core::horlane::event_save::PatchEventRequest;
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
  bool save_reminders = false;
  bool can_manage_group = false;
  /// The request id of the event write, when it was put in the journal at
  /// Save, before the task started.
  std::optional<std::string> journaled_request_id;
};

struct EventSaveOutcome {
  SentEvent saved;
  /// Why the reminders were not saved.
  std::optional<core::kd_sockets::ServiceError> reminders_failure;
  std::optional<std::vector<ReminderDefinition>> saved_reminders;
  /// For a split: the series that now ends before the occurrence.
  std::optional<SentEvent> split_result;
  std::optional<std::string> repeat_rule;
  std::optional<RecurrenceSet> recurrence_set;
  /// Why the series details could not be read back.
  std::optional<core::kd_sockets::ServiceError> recurrence_failure;
  std::optional<MutationToken> mutation;
  bool is_split = false;
  /// The write waits in the journal for the services (they did not answer,
  /// or earlier changes wait before it); nothing else was saved.
  bool waiting = false;
};

/// Why a save failed as a whole.
struct EventSaveFailure {
  enum class Kind {
    /// A step failed; `error` says why.
    Service,
    /// The calendar's permissions differ from those the form was built for,
    /// so the reminders it offers may not be the user's to change; nothing
    /// was sent.
    PermissionsChanged,
    /// The event is new and not yet at the services (or its result is not
    /// known), so this change cannot be made to it yet.
    NotSentYet,
    /// The service refused the change for good: the event changed or went
    /// elsewhere since the form opened, and the journal has closed it.
    ChangedElsewhere,
  };
  Kind kind = Kind::Service;
  core::kd_sockets::ServiceError error;
};

using EventSaveResult = tl::expected<EventSaveOutcome, EventSaveFailure>;

}  // namespace qim_app_shared::pages::event_editor
