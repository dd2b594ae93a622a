#pragma once
// Saving one event at the calendar service, as a worker calls it: the event
// write (sent now, put behind the account's waiting changes, or stored in
// the journal before the task runs), the reminders of the saved event, and
// the series details read back when a save can have changed them. Each
// answers data, or the failure in the client's own words for the page to
// put in a sentence.

#include <optional>
#include <string>
#include <vector>

#include "base/error.h"
#include "core/horlane/client.h"
#include "core/horlane/edit_context/recurrence_set.h"
#include "core/horlane/event_save/event_write.h"
#include "core/horlane/mutation_journal.h"
#include "core/horlane/reminder_definitions/reminder_definition.h"
#include "core/horlane/sent_event.h"
#include "core/horlane/text.h"
#include "core/kdSockets/service_error.h"

namespace qim_app_shared::core::horlane::event_save {

/// What the services stored for a write.
struct SavedEvent {
  /// The event as stored, with its id; for a split, the series that
  /// carries on from the occurrence.
  SentEvent event;
  /// For a split only: the series that now ends before it.
  std::optional<SentEvent> split_result;
};

using kd_sockets::ServiceResult;

/// Sends `write` and answers the stored event; a split is remembered for a
/// later "All events" deletion of either part. An answer without a full row
/// and its id is invalid data.
ServiceResult<SavedEvent> save_event(const HorlaneClient& client, const EventWrite& write);

/// Puts `write` behind the account's waiting changes without sending it; an
/// override of an occurrence whose earlier override still waits unsent
/// replaces that one in its place.
ServiceResult<void> queue_event_save(const HorlaneClient& client, const EventWrite& write);

/// For an edit of a new event still waiting to be sent (`edit.event_id` its
/// waiting row's id): the queued create takes the edit's contents in its
/// place, so that the services receive one create with the final contents.
/// Waits for the journal lock. Any state but Unsent leaves the journal as it
/// was: Answered gives the create with the services' reply, whose event the
/// edit then applies to.
ServiceResult<WaitingChangeFound> revise_waiting_create(const HorlaneClient& client, const PatchEventRequest& edit);

/// Stores `write` in the journal at once (journal_mutation_before_send): its
/// request id, or none when it could not be stored now.
std::optional<std::string> journal_event_save(const HorlaneClient& client, const EventWrite& write);

/// Replaces the caller's reminders of the event `event_id` at `version`;
/// the reminders as stored.
ServiceResult<std::vector<reminder_definitions::ReminderDefinition>> save_event_reminders(
    const HorlaneClient& client, const std::string& event_id, const std::string& version,
    const std::vector<reminder_definitions::ReminderDefinition>& reminders);

/// Puts the same replacement behind the account's waiting changes (after
/// the write it goes with), to be sent when the services answer; `version`
/// is the one the event has once the changes before it are taken.
ServiceResult<void> queue_event_reminders(const HorlaneClient& client, const std::string& event_id,
                                          const std::string& version,
                                          const std::vector<reminder_definitions::ReminderDefinition>& reminders);

/// The recurrence details of the series `series_id`; invalid data when the
/// services answer for another event.
ServiceResult<edit_context::RecurrenceSet> event_recurrence_set(const HorlaneClient& client,
                                                                const std::string& series_id);

}  // namespace qim_app_shared::core::horlane::event_save
