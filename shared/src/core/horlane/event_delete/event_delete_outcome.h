#pragma once
// What a finished deletion leaves for the calendar pages to apply: the series
// whose rows go (when all of it went), the event the user acted on, the other
// parts of that series by the splits remembered, whether the deletion only
// waits in the journal, or why nothing was deleted. It holds no store state
// and no words: the pages remove the rows and say what they must.

#include <optional>
#include <string>
#include <vector>

#include "base/error.h"
#include "core/horlane/mutation_journal.h"
#include "core/kdSockets/service_error.h"

namespace qim_app_shared::core::horlane::event_delete {

/// Why a deletion deleted nothing, when no service call failed.
enum class DeleteRefusal {
  /// The event the card named no longer repeats: it has to be reopened.
  NotRepeating,
  /// A new event whose send began and whose result is unknown: the user
  /// settles that first (`unconfirmed` holds its change).
  UnconfirmedNewEvent,
  /// The services took the new event meanwhile, but their reply holds no
  /// event to delete.
  InvalidSavedEvent,
};

struct EventDeleteOutcome {
  std::string series_id;
  std::string event_id;
  /// The whole series (or the stand-alone event) is gone.
  bool all_events = false;
  /// When all of a series went: the series a "this and following" split cut
  /// off it (or it off them), which the deletion leaves.
  std::vector<std::string> split_parts;
  /// The deletion waits in the journal behind the account's other changes,
  /// to go out once the services answer; the pages hide the event meanwhile.
  bool queued = false;
  /// Nothing was deleted, for this reason.
  std::optional<DeleteRefusal> refused;
  /// For UnconfirmedNewEvent: the waiting create, which the pages offer to
  /// finish or review.
  std::optional<HorlaneMutationRecord> unconfirmed;
};

/// A deletion's outcome, or why a call failed: its cause, and in `detail` the
/// client's own words, which the pages put in a sentence.
using EventDeleteResult = kd_sockets::ServiceResult<EventDeleteOutcome>;

/// `steps`' outcome, or its failure with the cause its words tell and those
/// words (without the error's own cause) as the detail the pages show.
inline EventDeleteResult deletion_result(qim::Result<EventDeleteOutcome> steps) {
  if (steps) return std::move(*steps);
  kd_sockets::ServiceError failure = kd_sockets::service_error(steps.error());
  failure.detail = steps.error().message;
  return tl::unexpected(std::move(failure));
}

}  // namespace qim_app_shared::core::horlane::event_delete
