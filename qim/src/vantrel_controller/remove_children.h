#pragma once
// Emptying a container: a list that rebuilds its rows drops them all in one
// pass over the widget table rather than one pass per row.

#include "vantrel_controller/vantrel_controller.h"

namespace qim::vantrel_controller {

/// Unmounts every child of `id` with its descendants; `id` stays.
void controller_remove_children(VantrelController& c, WidgetId id);

}  // namespace qim::vantrel_controller
