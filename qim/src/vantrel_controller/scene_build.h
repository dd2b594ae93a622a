#pragma once
// Building the frame's visual scene: refresh the dirty subtree scenes, then
// flatten each root's subtree scene into batches with resolved translations
// and clips. A clean scene is returned untouched.

#include "vantrel_controller/vantrel_controller.h"

namespace qim::vantrel_controller {

/// Brings layout up to date, rebuilds the scene when dirty, reports activity when due.
const VisualScene& controller_build_scene(VantrelController& c);
/// Recomposes a widget's subtree scene when it is dirty (recursively, dirty paths only).
void controller_refresh_subtree_scene(VantrelController& c, WidgetId id);

}  // namespace qim::vantrel_controller
