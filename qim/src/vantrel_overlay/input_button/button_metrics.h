#pragma once
// Text sizes and measured widths that an input button's drawing, editor
// placement and measuring share. Lengths are logical px.

#include <string_view>

#include "vantrel_controller/widget/widget_types.h"

namespace qim::vantrel_widgets::vantrel_input_button {

class VantrelInputButton;

struct TextSizes {
  float font = 14.0f, line = 20.0f;
};

/// The value's line: `font_size` (or the theme's input size) and its line height.
TextSizes body_text(const VantrelInputButton& b);
/// Two px smaller, for values and units.
TextSizes small_text(const VantrelInputButton& b);
/// The caption that sits on the top border.
inline constexpr TextSizes kFloatingCaption{10.0f, 11.0f};

/// Width of one unbounded line of `text`.
float text_width(std::string_view text, const TextSizes& sizes, const LayoutContext& ctx);

/// Height of `text` wrapped at `width`.
float wrapped_text_height(std::string_view text, float width, const TextSizes& sizes, const LayoutContext& ctx);

/// Left and right padding of the content.
inline constexpr float kContentPadding = 14.0f;
/// Gap after an icon and between caption and value.
inline constexpr float kGap = 10.0f;
/// The button's own height; a leading icon is centred in a square of it
/// from the left edge, however tall the button is laid out.
inline constexpr float kIconRow = 40.0f;
/// Width of the chevron at the right of a tappable button.
inline constexpr float kChevronWidth = 18.0f;

}  // namespace qim::vantrel_widgets::vantrel_input_button
