#pragma once
// Deleting from a repeating event: the occurrence alone (a cancelled
// override), it and the following ones, or the whole series, as the current
// edit context decides; and the occurrence deletions the editor starts with
// the context it already holds.

#include <optional>
#include <string>

#include "core/horlane/edit_context/edit_context.h"
#include "core/horlane/event_delete/event_delete_outcome.h"
#include "core/horlane/event_delete/following_delete.h"

namespace qim_app_shared::core::horlane::event_delete {

using edit_context::EditScope;

/// Marks one occurrence cancelled.
qim::Result<Texts> cancel_occurrence(const HorlaneClient& client, const std::string& calendar_id,
                                     const std::string& series_id, const std::string& occurrence_start,
                                     const std::string& exception_revision);

/// The card's chooser: what it deletes of the event `event_id`, with the
/// rows the pages hold of it and of its series' master.
struct RecurringDelete {
  SessionCredentials session;
  std::string event_id;
  std::optional<SentEvent> row;
  std::optional<SentEvent> master_row;
  EditScope scope = EditScope::This;
};
/// Loads the edit context of the event for the scope (while the services do
/// not answer, the one the held rows give) and deletes what it names.
EventDeleteResult delete_recurring(RecurringDelete request);

/// The editor's occurrence deletion: the following ones when `following` is
/// given, else the occurrence alone.
struct OccurrenceDeleteRequest {
  std::string calendar_id;
  std::string series_id;
  std::string event_id;
  std::string occurrence_start;
  std::string exception_revision;
  std::optional<FollowingDeletionRequest> following;
};
EventDeleteResult delete_occurrence(const SessionCredentials& session, const OccurrenceDeleteRequest& request);

}  // namespace qim_app_shared::core::horlane::event_delete
