#pragma once
// Brings a virtual list's mounted rows in line with its list view's visible
// range: builds the rows entering the mounted range, removes those leaving
// it, and resizes the two spacers that stand for the rows not mounted.

#include "vantrel_controller/vantrel_controller.h"
#include "vantrel_widgets/vantrelListView/virtual_list/virtual_list.h"

namespace qim::vantrel_widgets::vantrel_list_view {

/// Run by the list view after layout (as its layout callback); `flag_taken`
/// says the page asked every mounted row to redraw.
void virtual_list_sync(vantrel_controller::VantrelController& c, WidgetId list_view, VirtualList& list,
                       bool flag_taken);

}  // namespace qim::vantrel_widgets::vantrel_list_view
