/*
 * Resolves an input button's text sizes from its own settings or the theme, and measures text by
 * scaling those sizes up by ctx.scale and dividing the result back to logical px.
 */
#include "vantrel_overlay/input_button/button_metrics.h"

#include <algorithm>

#include "vantrel_theme/theme.h"
#include "vantrel_widgets/painting/text_paint.h"
#include "vantrel_overlay/input_button/vantrel_input_button.h"
#include "vantrel_widgets/vantrelText/text_request.h"

namespace qim::vantrel_widgets::vantrel_input_button {

TextSizes body_text(const VantrelInputButton& b) {
  const vantrel_theme::Theme t = vantrel_theme::theme();
  const float font = b.font_size.value_or(std::max(t.input_text_size, 1.0f));
  // The line is never lower than the font: font 14 with line height 10 gives a line of 14.
  return {font, std::max(b.line_height.value_or(t.line_height), font)};
}

TextSizes small_text(const VantrelInputButton& b) {
  const TextSizes body = body_text(b);
  // 14 / 20 becomes 12 / 18; the floor of 1 keeps a tiny font positive.
  const float font = std::max(body.font - 2.0f, 1.0f);
  return {font, std::max(body.line - 2.0f, font)};
}

float text_width(std::string_view text, const TextSizes& sizes, const LayoutContext& ctx) {
  if (text.empty()) return 0.0f;
  const float font_px = text_px(sizes.font, ctx.scale);
  const float line_px = std::max(text_px(sizes.line, ctx.scale), font_px);
  return text_line_width(text, font_px, line_px, TextStyleBytes{}) / std::max(ctx.scale, 1e-6f);
}

float wrapped_text_height(std::string_view text, float width, const TextSizes& sizes, const LayoutContext& ctx) {
  const float font_px = text_px(sizes.font, ctx.scale);
  const float line_px = std::max(text_px(sizes.line, ctx.scale), font_px);
  // The wrap width is kept at 1 px or more, even when the caller has no room left.
  const auto size = layout_text_cached(text_request(text, std::max(width * ctx.scale, 1.0f), font_px, line_px, {}));
  return size.height / std::max(ctx.scale, 1e-6f);
}

}  // namespace qim::vantrel_widgets::vantrel_input_button
