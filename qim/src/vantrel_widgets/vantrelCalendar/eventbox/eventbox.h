#pragma once
// Draws an event box: a rounded rectangle for an event that ends within the
// row, a tag-shaped mask tinted with the event's colour for one that runs on
// into the previous or next week. Masks are shared by every box of the same
// pixel size and ends, through a process-wide cache.

#include <array>
#include <cstddef>

#include "vantrel_controller/display_list/display_list.h"
#include "vantrel_controller/widget/widget_types.h"

namespace qim::vantrel_widgets::vantrel_calendar {

/// Draws the box (window units) and returns its straight inner part, where
/// the label goes: the box less the notches of its continued ends. Nothing is
/// drawn when that part has no width or height. `lane_height` is logical px;
/// `colour` linear RGB.
Rect rasterise_event_box(DisplayList& list, const Rect& box, bool continues_before, bool continues_after,
                         float lane_height, const LayoutContext& viewport, const std::array<float, 3>& colour);

/// The physical px a continued end's notch takes off a box `box_px` physical
/// px wide in lanes `lane_height` logical px high.
float event_box_notch_px(float lane_height, float box_px, float scale);

/// How many masks the process-wide cache holds (it empties itself at 256).
std::size_t event_box_mask_cache_size();

}  // namespace qim::vantrel_widgets::vantrel_calendar
