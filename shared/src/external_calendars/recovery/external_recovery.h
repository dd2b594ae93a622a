#pragma once
// Finishing or stopping the signed-in account's pending series change: the
// background task the calendar pages start once per signed-in account, and
// again from the review of a change that could not be finished.

#include <memory>
#include <optional>
#include <string>

#include "base/error.h"
#include "core/kdSockets/client_task/task_slot.h"
#include "external_calendars/store.h"

namespace qim_app_shared::external_calendars {

enum class RecoveryMode : std::uint8_t { Finish = 0, Stop = 1 };

using RecoverySlot = client_task::TaskSlot<bool>;

/// The task body: finishes (or, with `Stop`, closes) the owner's stored
/// operation, then marks the calendar's months for a fresh fetch and, for a
/// finished deletion, drops the cached rows from its split point on.
/// `expected_operation` names the change under review; a stop needs it.
qim::Result<void> run_external_recovery(const std::string& owner, const ExternalCalendarStore& store,
                                        const std::optional<std::string>& expected_operation, RecoveryMode mode);

/// Starts the task in `slot` ("Finishing pending Google calendar change…").
qim::Result<void> start_external_recovery_task(ExternalStoreSlot& stores, const std::shared_ptr<RecoverySlot>& slot,
                                               std::optional<std::string> expected_operation, RecoveryMode mode);

}  // namespace qim_app_shared::external_calendars
