#pragma once
// Changes of widgets' own drawings alone (a spinner's next dot, a caret's
// blink, a key typed into a field, a button's new colour) reach the frame's
// scene in place: each widget's new fragments take the place of the old ones
// in every subtree scene above it and in the batches they became, when
// nothing else changed since the scene was built and each new drawing has
// the old one's shape (the same nodes, keys, places and clips, and a batch
// for each fragment that had one). A batch's primitive counts may change:
// the ranges are then counted again, the batch list kept. Otherwise the
// scene is built as for any change.

#include "vantrel_controller/vantrel_controller.h"

namespace qim::vantrel_controller {

/// Marks a widget's own drawing for repainting: controller_invalidate, which
/// remembers each such widget as a step the scene may take in place.
void controller_repaint_step(VantrelController& c, WidgetId id);
/// Takes the remembered steps into the built scene in place; true when the
/// scene is then current. False leaves a scene for the full build to make,
/// every change still marked (the steps' new drawings included).
bool controller_patch_paint_steps(VantrelController& c);

}  // namespace qim::vantrel_controller
