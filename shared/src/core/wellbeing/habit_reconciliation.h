#pragma once
// Merging wellbeing replies into the model: the habit order, the cached
// objects, cells and periods, deleted habits, the policy index and the
// date coverage are kept consistent with each other. UI thread, with the
// controller state locked.

#include <optional>
#include <string>
#include <vector>

#include "core/wellbeing/controller_state.h"

namespace qim_app_shared::core::wellbeing {

/// Merges one reply; false (model untouched) for an empty or foreign
/// generation, or a live habit, policy or settings record that does not read.
[[nodiscard]] bool reconcile_habits(WellbeingCache& model, const WellbeingResponse& response);
/// After the last page of a full catalogue listing: the listed habits
/// become the whole order and everything of other habits goes.
void apply_complete_habit_list(WellbeingCache& model, std::vector<std::string> uuids);
/// Removes and gives the "habits" section entry.
std::optional<SectionMeta> take_habits_section(std::map<std::string, SectionMeta>& sections);
/// Applies a reply's reload hints to coverage, sections and Bootstrap need.
void apply_invalidations(WellbeingControllerState& state, const std::vector<Invalidation>& invalidations);

}  // namespace qim_app_shared::core::wellbeing
