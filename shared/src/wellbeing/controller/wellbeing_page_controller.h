#pragma once
// The wellbeing page controller: run once per frame on the UI thread while
// the wellbeing page or a habit's detail page is shown. A run follows the
// signed-in session, takes the results of its three tasks (cache, outbox,
// request) in that order, applies them and starts at most one task. It
// never draws; the pages show what the state holds.

#include <optional>

#include "core/wellbeing/controller_state.h"

namespace qim_app_shared::pages::wellbeing_controller {

void run_wellbeing_page(const core::wellbeing::WellbeingPageHandles& handles);

/// With the state locked: the read to send next, if any, taken out of the
/// state's queues and flags (day boundary, queued retry, Bootstrap, the
/// focused habit, Sync, catalogue pages, then the shown section's reads).
std::optional<core::wellbeing::WellbeingLoad> plan_wellbeing_request(core::wellbeing::WellbeingControllerState& state);

/// When the controller must run again though nothing happened: the earliest
/// of its retry, a due outbox resend, a possible Sync and the day boundary;
/// none while a wellbeing task runs (its finish wakes the UI).
std::optional<core::wellbeing::Instant> wellbeing_next_wake(const core::wellbeing::WellbeingPageHandles& handles);

}  // namespace qim_app_shared::pages::wellbeing_controller
