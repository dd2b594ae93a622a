#pragma once
// Which date windows of habit progress the habit list still has to load:
// the days from a year before the service's today to two days after it
// that a habit's coverage lacks, cut into windows and grouped by window so
// one request carries every habit that needs it. UI thread, state locked.

#include <string>
#include <vector>

#include "core/wellbeing/controller_state.h"

namespace qim_app_shared::core::wellbeing {

/// Most habits one Windows load names.
inline constexpr std::size_t kMaxWindowHabits = 100;

/// The stretches of [from, to) that the habit's ranges (taken in stored
/// order, not sorted) leave uncovered, ascending; empty when all is covered.
std::vector<DateRange> coverage_gaps(const CoverageRanges& ranges, const std::string& habit_uuid,
                                     const std::string& from_date, const std::string& to_date);

/// Fills the empty load queue with the Windows loads the habit list lacks,
/// once per armed plan (`windows_planned`); nothing unless the habits
/// section shows a usable model whose catalogue is complete and clean.
void plan_wellbeing_windows(WellbeingControllerState& state);

}  // namespace qim_app_shared::core::wellbeing
