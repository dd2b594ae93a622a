#pragma once
// The lengths the field's drawing and its pointer handling convert between:
// physical px and window units across a viewport `viewport` physical px
// long, and the caret's width. One definition for both, so a press lands
// where the caret is drawn.

#include <algorithm>

namespace qim::vantrel_widgets::vantrel_text_input {

inline constexpr float kCaretWidth = 2.0f;  // logical px

inline float px_to_units(float px, float viewport) { return px / std::max(viewport, 1.0f) * 2.0f; }
inline float units_to_px(float units, float viewport) { return units * 0.5f * viewport; }

}  // namespace qim::vantrel_widgets::vantrel_text_input
