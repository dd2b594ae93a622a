#pragma once
// A habit card's progress grid as the grid widget takes it: the shown days
// with their bars on the calendar page, the year on the compact page, the
// habit's colours and today's mark.

#include "pages/wellbeing/habit_cards/card_model.h"
#include "wellbeing/widgets/progress_grid/progress_grid.h"

namespace qim_app_shared::pages::wellbeing {

/// The grid's data fields, filled from the card; callbacks are left unset.
void wellbeing_card_rows(const ActivityCardModel& card,
                         qim::vantrel_widgets::wellbeing::progress_grid::VantrelWellbeingProgressGrid& grid);

/// True when the grid already shows what `card` would give it.
bool card_rows_match(const ActivityCardModel& card,
                     const qim::vantrel_widgets::wellbeing::progress_grid::VantrelWellbeingProgressGrid& grid);

}  // namespace qim_app_shared::pages::wellbeing
