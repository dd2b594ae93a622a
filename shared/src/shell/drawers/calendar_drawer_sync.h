#pragma once
// Keeps the calendar drawer's mounted rows in step with its model and the
// list's visible range: a changed row count rebuilds the window, rows near
// the visible range are mounted, and every mounted row's widgets are built
// again on each pass.

#include <vector>

#include "shell/drawers/calendar_drawer_rows.h"
#include "shell/drawers/drawer_layout.h"
#include "shell/drawers/drawer_state.h"

namespace qim_app_shared::shell::drawers {

/// One pass over the calendar drawer's list `list` for `model` (at least one row is kept).
void sync_calendar_drawer(qim::vantrel_controller::VantrelController& c, const std::vector<CalendarDrawerRow>& model,
                          const CalendarEntryContext& ctx, DrawerState& state, WidgetId list, const ContentInsets& insets);

}  // namespace qim_app_shared::shell::drawers
