#pragma once
// One save of the event editor as the background task receives it: the form
// copy, the reminders to store, exactly one of a new event, an occurrence
// override, a series split, a patch or "reminders only", and the open store
// mutation that the save holds until its outcome is applied. What the task
// answers: the saved row and the warnings of the steps that may fail alone.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/horlane/client_state.h"
#include "core/horlane/edit_context/recurrence_set.h"
#include "core/horlane/reminder_definitions/reminder_definition.h"
#include "core/horlane/text.h"
#include "pages/event_editor/event_draft.h"
#include "vantrel_widgets/vantrelCalendar/vantrel_calendar_db/mutation_token.h"

namespace qim_app_shared::pages::event_editor {

using core::horlane::Texts;
using core::horlane::edit_context::RecurrenceSet;
using core::horlane::reminder_definitions::ReminderDefinition;
using qim::vantrel_widgets::vantrel_calendar_db::MutationToken;

/// A new event: calendar, title, description, location, availability, rule,
/// kind, local start and end, special-day dates and the frame zone's name.
struct CreateEventRequest {
  std::string calendar_id, title, description, location, availability, repeat_rule, kind;
  std::string local_start, local_end, special_start, special_end, zone_name;
  std::int64_t start_ms = 0;
  std::int64_t end_ms = 0;
  bool all_day = false;
};

/// One occurrence overridden (or cancelled) within its series.
struct RecurrenceExceptionRequest {
  std::string calendar_id, series_id, occurrence_start, title, description, location, all_day, availability;
  std::string start, end, exception_revision, special_start, special_end;
  bool cancelled = false;
};

/// "This and following": the series is cut at the occurrence and goes on as a new one.
struct SplitSeriesRequest {
  std::string calendar_id, series_id, occurrence_start, series_revision, title, description, location, all_day;
  std::string availability, repeat_rule, explicit_dates, start, end, zone_name, excluded_dates, extra_dates;
  std::string stop;
};

/// An existing event, or all events of a series.
struct PatchEventRequest {
  std::string event_id, calendar_id, carried_version, title, description, location, start_ms, end_ms, all_day;
  std::string availability, repeat_rule, local_start, local_end, special_start, special_end, zone_name, mode;
};

struct EventSaveRequest {
  core::horlane::SessionCredentials session;
  EventDraft draft;
  std::vector<ReminderDefinition> reminders;
  std::optional<SplitSeriesRequest> split;
  std::optional<Texts> reminders_only_row;
  std::optional<CreateEventRequest> create;
  std::optional<RecurrenceExceptionRequest> exception;
  std::optional<PatchEventRequest> patch;
  std::optional<MutationToken> mutation;
  bool save_reminders = false;
  bool can_manage_group = false;
  /// The request id of the event write, when it was put in the journal at
  /// Save, before the task started.
  std::optional<std::string> journaled_request_id;
};

struct EventSaveOutcome {
  Texts saved_row;
  std::optional<std::string> reminders_error;
  std::optional<std::vector<ReminderDefinition>> saved_reminders;
  std::optional<Texts> split_result;
  std::optional<std::string> repeat_rule;
  std::optional<RecurrenceSet> recurrence_set;
  std::optional<std::string> recurrence_error;
  std::optional<MutationToken> mutation;
  bool is_split = false;
  /// The write waits in the journal for the services (they did not answer,
  /// or earlier changes wait before it); nothing else was saved.
  bool waiting = false;
};

}  // namespace qim_app_shared::pages::event_editor
