#pragma once
// What a finished deletion leaves for the calendar pages: the series whose
// rows go (when all of it went), the event the user acted on, the other parts
// of that series by the splits remembered, and the store mutation held until
// the pages applied it.

#include <optional>
#include <string>
#include <vector>

#include "core/calendar_store/mutation_token.h"
#include "core/kdSockets/client_task/task_slot.h"

namespace qim_app_shared::core::horlane::event_delete {

struct EventDeleteOutcome {
  std::string series_id;
  std::string event_id;
  std::optional<qim_app_shared::core::calendar_store::MutationToken> mutation;
  /// The whole series (or the stand-alone event) is gone.
  bool all_events = false;
  /// When all of a series went: the series a "this and following" split cut
  /// off it (or it off them), which the deletion leaves.
  std::vector<std::string> split_parts;
};
using EventDeleteSlot = client_task::TaskSlot<EventDeleteOutcome>;

/// Status of the slot while a deletion runs.
inline constexpr const char* kDeletingEventStatus = "Deleting event\xE2\x80\xA6";
/// Status of the slot while one occurrence (or it and the following ones) goes.
inline constexpr const char* kDeletingOccurrenceStatus = "Deleting occurrence\xE2\x80\xA6";

}  // namespace qim_app_shared::core::horlane::event_delete
