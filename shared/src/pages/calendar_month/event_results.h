#pragma once
// What the event editor's and the card's background saves and deletions
// leave for the month page: the service's answer or the text of the error.

#include <optional>
#include <string>
#include <vector>

#include <tl/expected.hpp>

#include "pages/event_editor/event_delete/event_delete_task.h"

namespace qim_app_shared::pages::calendar_month {

struct SavedEvent {
  std::string event_id;
  std::vector<std::string> row;  // the event row the service returned
};
using SaveOutcome = tl::expected<SavedEvent, std::string>;

/// A finished deletion: the series whose rows go when all of it went, the
/// event acted on, and the store mutation held until it is applied.
using event_editor::DeletedEvent;
using event_editor::DeleteRefusal;
using EventDeleteOutcome = tl::expected<DeletedEvent, std::string>;
using event_editor::EventDeleteSlot;

}  // namespace qim_app_shared::pages::calendar_month
