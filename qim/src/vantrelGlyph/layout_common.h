#pragma once
// Rules both layout paths share: alignment offsets and the reported size.

#include <string_view>

#include "vantrelGlyph/text_layout_types.h"

namespace qim::vantrel_glyph {

/// `value`, or `minimum` where it is smaller or not finite (NaN, infinities):
/// sizes from callers are never trusted to be numbers.
float finite_at_least(float value, float minimum);

/// Empties `out` for a new layout, keeping its storage for the next one.
void reset_layout(TextLayout& out);

float align_offset(TextAlign align, float max_width, float line_width);
/// Fills width and height from the lines; `line_height` is the single line
/// height used when no line exists.
void finish_layout_size(TextLayout& out, const TextLayoutRequest& request);
/// True when the text holds a strong right-to-left character (Hebrew, Arabic
/// and the other RTL scripts) or an Arabic number, which need bidi reordering:
/// the shaper would set either right to left in text order.
bool has_right_to_left(std::string_view text);

}  // namespace qim::vantrel_glyph
