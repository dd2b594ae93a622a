#pragma once
// The deletions the event card and the editor start. Each reads what it
// needs of the stored rows on the calling thread, holds the store's mutation,
// runs the calendar client's deletion on a worker and leaves what it answered
// in the calendar pages' slot; the month page removes the rows and says what
// it must on its own thread. A start refused says why, in the user's words.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <tl/expected.hpp>

#include "base/error.h"
#include "core/calendar_store/calendar_handle.h"
#include "core/calendar_store/mutation_token.h"
#include "core/horlane/edit_context/edit_scope.h"
#include "core/horlane/event_delete/event_delete_outcome.h"
#include "core/horlane/event_delete/recurring_delete.h"
#include "core/kdSockets/client_task/task_slot.h"

namespace qim_app_shared::pages::event_editor {

using core::horlane::event_delete::DeleteRefusal;

/// A finished deletion as the month page applies it: the series whose rows
/// go when all of it went, the event acted on, and the store mutation held
/// until it is applied (none for a deletion that deleted nothing).
struct DeletedEvent {
  std::string series_id;
  std::string event_id;
  std::optional<core::calendar_store::MutationToken> mutation;
  bool all_events = false;
  /// When all of a series went: the other parts of it by the splits remembered.
  std::vector<std::string> split_parts;
  /// The deletion waits in the journal for the services.
  bool queued = false;
  /// Nothing was deleted, for this reason.
  std::optional<DeleteRefusal> refused;
  /// For a new event whose result is unknown: its waiting create.
  std::optional<core::horlane::HorlaneMutationRecord> unconfirmed;
};
using EventDeleteSlot = client_task::TaskSlot<DeletedEvent>;

/// The deletion of one event (or of a whole series by `event_id`); nothing,
/// or the text of the refusal.
std::optional<std::string> start_single_delete(core::calendar_store::CalendarHandle store,
                                               const std::shared_ptr<EventDeleteSlot>& slot, std::string event_id,
                                               std::string calendar_id);
/// The card's chooser: what `scope` names of the repeating event `event_id`.
std::optional<std::string> start_recurring_delete(core::calendar_store::CalendarHandle store,
                                                  const std::shared_ptr<EventDeleteSlot>& slot, std::string event_id,
                                                  core::horlane::edit_context::EditScope scope);
/// The editor's occurrence deletion, with the context it already holds.
std::optional<std::string> start_occurrence_delete(core::calendar_store::CalendarHandle store,
                                                   const std::shared_ptr<EventDeleteSlot>& slot,
                                                   core::horlane::event_delete::OccurrenceDeleteRequest request);

/// Why nothing was deleted, as the failure the page shows (screened, as
/// every failure's detail is).
qim::Error delete_refusal_error(DeleteRefusal refusal);

}  // namespace qim_app_shared::pages::event_editor
