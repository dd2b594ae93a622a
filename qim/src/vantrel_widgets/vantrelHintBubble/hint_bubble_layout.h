#pragma once
// Where a hint bubble and its arrow go inside the area it is given, in logical
// pixels from the area's top-left corner, y downward.

#include <functional>
#include <optional>

namespace qim::vantrel_widgets {

struct HintBubbleLayout {
  float x = 0.0f, y = 0.0f, width = 0.0f, height = 0.0f;  // the bubble's top-left corner and size
  float arrow_x = 0.0f;  // centre of the arrow's base
  float base_y = 0.0f;   // the bubble edge the arrow stands on
  float tip_y = 0.0f;    // the arrow's tip
  bool above = false;    // the bubble sits above its anchor
};

struct HintAnchor {
  float x = 0.0f, y = 0.0f, height = 0.0f;  // centre and height
};

struct HintMargins {
  float left = 12.0f, right = 12.0f, top = 12.0f, bottom = 12.0f;
};

/// `text_height` measures the hint's text wrapped at a width. None when the
/// area less its margins is under 40 on either axis.
std::optional<HintBubbleLayout> hint_bubble_layout(float width, float height, HintAnchor anchor, HintMargins margins,
                                                   const std::function<float(float wrap)>& text_height);

}  // namespace qim::vantrel_widgets
