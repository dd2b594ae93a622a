#pragma once
// Where an input button puts its parts, in logical px from its left edge:
// the text area between the icons and the chevron or switch, and whether the
// caption moves onto the top border because the line is too narrow.

#include <array>
#include <optional>
#include <string>

#include "vantrel_controller/display_list/display_list.h"
#include "vantrel_widgets/painting/decoration.h"
#include "vantrel_controller/widget/widget_types.h"

namespace qim::vantrel_widgets::vantrel_input_button {

class VantrelInputButton;

struct ButtonLayout {
  bool is_switch = false;
  float inset_v = 0.0f;
  float text_start = 0.0f, text_end = 0.0f;
  std::optional<std::array<float, 2>> chevron, track, leading_box, second_box;  // left, right
  std::string caption, value;
  float caption_width = 0.0f, value_width = 0.0f;
  bool floating = false;
  float floating_width = 0.0f;
};

ButtonLayout button_layout(const VantrelInputButton& button, const Rect& local, const LayoutContext& ctx);

/// `above` laid over `below` (straight alpha).
Rgba composite_over(const Rgba& below, const Rgba& above);

/// The grey veil over a disabled button; nothing when it is enabled.
void disabled_veil(const VantrelInputButton& button, DisplayList& out, const Rect& local, const LayoutContext& ctx);

}  // namespace qim::vantrel_widgets::vantrel_input_button
