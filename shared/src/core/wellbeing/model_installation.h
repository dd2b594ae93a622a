#pragma once
// What a freshly read model means for the wellbeing controller: whether it
// can be synced incrementally or needs a Bootstrap, when the next sync and
// the next date boundary are due, and when a failed load is tried again.
// All run on the UI thread with the controller state locked.

#include <optional>
#include <string>
#include <vector>

#include "core/wellbeing/controller_state.h"

namespace qim_app_shared::core::wellbeing {

/// The longest a date boundary is scheduled ahead.
inline constexpr std::chrono::milliseconds kMaxBoundaryDelay{172'800'000};

/// Installs the model read from the cache: a complete catalogue with a sync
/// cursor is synced now, anything else needs a Bootstrap.
void apply_cached_model(WellbeingControllerState& state, WellbeingCache cached);
/// The smallest integer "next_boundary_ms" of `current_dates` objects that
/// lies after `server_now_ms`.
std::optional<std::int64_t> next_boundary_ms(std::int64_t server_now_ms,
                                             const std::optional<std::vector<std::string>>& current_dates);
/// When the response's next boundary falls, at most 48 hours from now.
std::optional<Instant> next_boundary_deadline(const WellbeingControllerState& state,
                                              const WellbeingResponse& response);
/// Installs a model built from a Bootstrap; a new generation empties the
/// journal and affirmation sections.
void install_bootstrap_model(WellbeingControllerState& state, WellbeingCache model,
                             std::optional<Instant> deadline, std::int64_t server_now_ms,
                             const std::optional<std::vector<std::string>>& current_dates);
/// Numbers every habit of the model's order not yet known.
void note_known_habits(WellbeingControllerState& state);
/// Records a failed load; a retryable failure keeps it for a retry after a
/// doubling delay and shows its reference only when no data is on screen.
void record_load_failure(WellbeingControllerState& state, WellbeingLoad load, const LoadFailure& failure);
/// Forgets the incremental position: the next load is a Bootstrap.
void reset_for_bootstrap(WellbeingControllerState& state);

}  // namespace qim_app_shared::core::wellbeing
