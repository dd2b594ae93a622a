#pragma once
// Window size and scale changes, widget opacity, and small entry queries.

#include "vantrel_controller/vantrel_controller.h"

namespace qim::vantrel_controller {

/// Relays out exactly the widgets that ask for it or whose size limits resolve differently; repaints the rest that ask.
void controller_set_viewport(VantrelController& c, Viewport viewport);
/// Fades a subtree by adjusting its composed fragments instead of rebuilding them.
void controller_set_opacity(VantrelController& c, WidgetId id, float opacity);

}  // namespace qim::vantrel_controller
