#pragma once
// A widget's step that changes only its own drawing (a spinner's next dot, a
// caret's blink) reaches the frame's scene in place: its new fragments take
// the place of the old ones in every subtree scene above it and in the
// batches they became, when nothing else changed since the scene was built
// and the new drawing has the old one's shape (the same nodes, keys, places,
// clips and primitive counts). Otherwise the scene is built as for any change.

#include "vantrel_controller/vantrel_controller.h"

namespace qim::vantrel_controller {

/// Marks a widget's own drawing for repainting, as controller_invalidate
/// does, and remembers it as a step the scene may take in place.
void controller_repaint_step(VantrelController& c, WidgetId id);
/// Takes the remembered steps into the built scene in place; true when the
/// scene is then current. False leaves a scene for the full build to make,
/// every change still marked (the steps' new drawings included).
bool controller_patch_paint_steps(VantrelController& c);

}  // namespace qim::vantrel_controller
