/*
 * Adds up the logical width of a field's fixed line from the measured text, the padding and the
 * icon area, and leaves the input unchanged.
 */
#include "vantrel_widgets/vantrelTextInput/whole_line_width.h"

#include <algorithm>
#include <cmath>

#include "vantrel_theme/theme.h"
#include "vantrel_widgets/painting/text_paint.h"
#include "vantrel_widgets/vantrelText/text_request.h"
#include "vantrel_widgets/vantrelTextInput/vantrel_text_input.h"

namespace qim::vantrel_widgets::vantrel_text_input {

std::optional<float> text_input_whole_line_width(const VantrelTextInput& input) {
  if (input.multi_line) return std::nullopt;
  const bool placeholder_shown = input.text.empty();
  if (!placeholder_shown && !input.read_only) return std::nullopt;
  const std::string shown = placeholder_shown ? input.placeholder : input.display_text();
  if (shown.empty()) return std::nullopt;
  // Measured at scale 1, where physical and logical pixels agree.
  const auto theme = vantrel_theme::theme();
  const float font = text_px(input.font_size.value_or(theme.input_text_size), 1.0f);
  // A line height smaller than the font size is raised to it.
  const float line = std::max(text_px(input.line_height.value_or(theme.line_height), 1.0f), font);
  // Rounded up so no fraction of a pixel is lost: 120.3 measured, paddings of 12 and 12 and an
  // icon of 20 give 121 + 24 + 28 = 173.
  float width = std::ceil(text_line_width(shown, font, line, TextStyleBytes{}));
  width += input.padding[0] + input.padding[1];
  if (input.icon) width += input.icon_size + 8.0f;
  return width;
}

}  // namespace qim::vantrel_widgets::vantrel_text_input
