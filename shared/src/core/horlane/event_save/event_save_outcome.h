#pragma once
// One save of an event with its reminders, as the editor asks for it and as
// the services leave it: at most one event write, the reminders, and the
// series details read back when the save can have changed them. The save
// decides whether the write waits in the journal, re-checks the rights to
// the reminders, withdraws a write stored at Save that it will not send, and
// answers what the caller applies: the saved event, the failures of the
// steps that may fail alone, or why nothing was saved. It touches no store
// and words nothing; runs on a worker.

#include <optional>
#include <string>
#include <vector>

#include "core/horlane/client.h"
#include "core/horlane/edit_context/edit_scope.h"
#include "core/horlane/edit_context/recurrence_set.h"
#include "core/horlane/event_save/event_write.h"
#include "core/horlane/reminder_definitions/reminder_definition.h"
#include "core/horlane/sent_event.h"
#include "core/kdSockets/service_error.h"

namespace qim_app_shared::core::horlane::event_save {

using kd_sockets::ServiceError;
using kd_sockets::ServiceResult;

/// What one save asks for.
struct EventSave {
  SessionCredentials session;
  /// The form's identity, which every save of it carries.
  std::string edit_identity;
  std::string calendar_id;
  /// The event write; none for a save of the reminders alone.
  std::optional<EventWrite> write;
  /// For a save of the reminders alone: the event as the editor holds it.
  std::optional<SentEvent> reminders_only;
  std::vector<reminder_definitions::ReminderDefinition> reminders;
  /// The event's reminders this user may not change, which the services
  /// keep as they are beside those saved.
  std::vector<reminder_definitions::ReminderDefinition> unchanged_reminders;
  bool save_reminders = false;
  /// Whether the form was built for a user who manages the calendar's group
  /// reminders.
  bool can_manage_group = false;
  /// The repeat rule the form gives, none when it gives none; handed back
  /// with the outcome.
  std::optional<std::string> repeat_rule;
  /// The request id of the event write, when it was put in the journal at
  /// Save (journal_save_write).
  std::optional<std::string> journaled_request_id;
  /// The form edits every event of a series.
  bool recurring_series = false;
  /// The series moves to another frame zone.
  bool frame_zone_changed = false;
  /// When the form edits from an occurrence: the part of the series it
  /// edits, and whether the series details it holds are in doubt.
  std::optional<edit_context::EditScope> occurrence_scope;
  bool occurrence_in_doubt = false;
};

/// Why nothing was saved, when the services did not fail.
enum class SaveRefusal {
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

/// What a save leaves for the caller to apply.
struct EventSaveOutcome {
  /// Nothing was saved, for this reason.
  std::optional<SaveRefusal> refused;
  SentEvent saved;
  /// Why the reminders were not saved.
  std::optional<ServiceError> reminders_failure;
  std::optional<std::vector<reminder_definitions::ReminderDefinition>> saved_reminders;
  /// For a split: the series that now ends before the occurrence.
  std::optional<SentEvent> split_result;
  std::optional<std::string> repeat_rule;
  std::optional<edit_context::RecurrenceSet> recurrence_set;
  /// Why the series details could not be read back.
  std::optional<ServiceError> recurrence_failure;
  bool is_split = false;
  /// The write waits in the journal for the services (they did not answer,
  /// or earlier changes wait before it); nothing else was saved.
  bool waiting = false;
};

/// Makes the save; a failure of a step the save cannot go on without.
ServiceResult<EventSaveOutcome> save_event_with_reminders(EventSave save);

/// Puts the event write of `save` in the journal at once, on the calling
/// thread, so that a Save the user took is not lost if the process ends
/// before the save runs; the write's request id, or none when it could not
/// be stored now (the save then stores it before sending, as always).
std::optional<std::string> journal_save_write(const EventSave& save);

}  // namespace qim_app_shared::core::horlane::event_save
