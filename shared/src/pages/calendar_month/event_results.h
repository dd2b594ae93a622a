#pragma once
// What the event editor's and the card's background saves and deletions
// leave for the month page: the service's answer or the text of the error.

#include <optional>
#include <string>
#include <vector>

#include <tl/expected.hpp>

#include "vantrel_widgets/vantrelCalendar/vantrel_calendar_db/mutation_token.h"

namespace qim_app_shared::pages::calendar_month {

struct SavedEvent {
  std::string event_id;
  std::vector<std::string> row;  // the event row the service returned
};
using SaveOutcome = tl::expected<SavedEvent, std::string>;

struct DeletedEvent {
  std::string event_id;
  bool series = false;  // the whole series went
  /// Held while the deletion is in flight; released once it is applied.
  std::optional<qim::vantrel_widgets::vantrel_calendar_db::MutationToken> token;
};
using EventDeleteOutcome = tl::expected<DeletedEvent, std::string>;

}  // namespace qim_app_shared::pages::calendar_month
