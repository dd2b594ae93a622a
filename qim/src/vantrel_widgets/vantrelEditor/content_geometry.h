#pragma once
// Where the plain-text view draws: the line-number gutter on the left and the
// text area right of it, inside the editor's paddings. Every pass that places,
// paints or hit-tests plain text starts here, so all agree on where text starts.

#include <cstddef>

#include "vantrel_controller/display_list/rect.h"
#include "vantrel_controller/widget/widget_types.h"

namespace qim::vantrel_widgets::vantrel_editor {

class VantrelEditor;

struct ContentGeometry {
  Rect gutter;
  Rect text;
};

/// Quarter-pixel rounding of a length; huge, infinite and NaN lengths pass unchanged.
float quarter_px(float x);
/// Decimal digits of `n` (1 for 0).
std::size_t decimal_digits(std::size_t n);
/// Gutter width in px (0 without a gutter).
float gutter_width_px(VantrelEditor& editor, float scale);
ContentGeometry content_geometry(VantrelEditor& editor, const Rect& widget, const LayoutContext& viewport);
/// A text rectangle's width and height in px; a negative size counts as empty.
float rect_width_px(const Rect& r, const LayoutContext& viewport);
float rect_height_px(const Rect& r, const LayoutContext& viewport);

}  // namespace qim::vantrel_widgets::vantrel_editor
