#pragma once
// How one day of a habit went, as the cards, the journal card and the month
// grid colour it. Code 0 is a day with nothing to show: no cell on a card,
// nothing loaded yet on the month grid.

#include <cstdint>

#include "core/wellbeing/cell.h"

namespace qim_app_shared::pages::wellbeing {

enum class DayState : std::uint8_t {
  NoData = 0,
  NotDue = 1,
  Open = 2,
  Success = 3,
  Partial = 4,
  Failed = 5,
  Unknown = 6,
  Excluded = 7,
};

/// The state of a day that has a cell, from its "state" text (exact
/// comparison); "partial" of a yes/no answer counts as failed.
DayState day_state_of_cell(const core::wellbeing::Cell& cell);

}  // namespace qim_app_shared::pages::wellbeing
