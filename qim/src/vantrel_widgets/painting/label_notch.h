#pragma once
// A surface whose top border opens for a label sitting on it, as an outlined
// field does with its floating label.

#include "vantrel_widgets/painting/decoration.h"
#include "vantrel_controller/display_list/display_list.h"
#include "vantrel_controller/widget/widget_types.h"

namespace qim::vantrel_widgets {

/// Paints the surface, then covers its top border between `gap_left` and
/// `gap_right` (window x), widened by 2 px each side, in `gap_colour`.
void paint_surface_with_label_notch(DisplayList& list, const Rect& rect, const LayoutContext& ctx, const Rgba& fill,
                                    const WidgetDecoration& style, float gap_left, float gap_right,
                                    const Rgba& gap_colour);

}  // namespace qim::vantrel_widgets
