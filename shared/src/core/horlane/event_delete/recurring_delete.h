#pragma once
// Deleting from a repeating event: the occurrence alone (a cancelled
// override), it and the following ones, or the whole series, as the current
// edit context decides; and the occurrence deletions the editor starts with
// the context it already holds.

#include <memory>
#include <optional>
#include <string>

#include "core/calendar_store/calendar_handle.h"
#include "core/horlane/edit_context/edit_context.h"
#include "core/horlane/event_delete/event_delete_outcome.h"
#include "core/horlane/event_delete/following_delete.h"

namespace qim_app_shared::core::horlane::event_delete {

using edit_context::EditScope;
using qim_app_shared::core::calendar_store::CalendarHandle;

/// Marks one occurrence cancelled.
qim::Result<Texts> cancel_occurrence(const HorlaneClient& client, const std::string& calendar_id,
                                     const std::string& series_id, const std::string& occurrence_start,
                                     const std::string& exception_revision);

/// The card's chooser: loads the edit context of `event_id` for `scope` and
/// deletes what it names. Nothing, or the text of the refusal.
std::optional<std::string> recurring_delete_start(CalendarHandle store, const std::shared_ptr<EventDeleteSlot>& slot,
                                                  std::string event_id, EditScope scope);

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
std::optional<std::string> occurrence_delete_start(CalendarHandle store, const std::shared_ptr<EventDeleteSlot>& slot,
                                                   OccurrenceDeleteRequest request);

}  // namespace qim_app_shared::core::horlane::event_delete
