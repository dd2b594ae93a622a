#pragma once
// The layout pass: assigned rectangles and each widget's own arrangement become
// the arranged rectangle of every mounted widget. Only marked subtrees are
// visited, and a clean child that only moved is translated, not laid out.

#include <optional>

#include "vantrel_controller/vantrel_controller.h"

namespace qim::vantrel_controller {

/// Brings every marked subtree up to date and runs the widgets' layout callbacks.
void controller_ensure_layout(VantrelController& c);
/// Runs controller_ensure_layout only when layout is pending.
void controller_ensure_layout_if_dirty(VantrelController& c);
/// Lays out one subtree at `origin`, in `rect` or else in its assigned rectangle.
void controller_layout_widget(VantrelController& c, WidgetId id, std::array<float, 2> origin,
                              std::optional<Rect> rect);
/// Content height (logical px) of a widget at a width (logical px).
std::optional<float> controller_measure_content_height(VantrelController& c, WidgetId id, float width);
/// The widget's height_from_children over its children's own intrinsic extents.
std::optional<float> controller_measure_intrinsic_main_axis(VantrelController& c, WidgetId id);
/// The widget's own intrinsic width, or the widest of its shown children (logical px).
std::optional<float> controller_intrinsic_width(VantrelController& c, WidgetId id);
/// Stores new layout properties; true when they changed.
bool controller_set_layout_props(VantrelController& c, WidgetId id, const LayoutProps& props);

}  // namespace qim::vantrel_controller
