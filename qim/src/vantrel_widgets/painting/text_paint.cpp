/*
 * Turns logical sizes into pixel sizes, packs a box and its sizes into a text run without
 * measuring the text, and moves finished runs into the display list, recoloured on request.
 */
#include "vantrel_widgets/painting/text_paint.h"

#include <algorithm>
#include <cmath>

namespace qim::vantrel_widgets {

float text_px(float logical, float scale) {
  const float v = logical * scale;
  // Negative infinity and NaN leave here too, before the minimum of 1 could replace them.
  if (!std::isfinite(v) || v >= 1e6f) return v;
  return quarter_pixel(std::max(v, 1.0f));
}

TextPrimitive text_run(std::string text, const Rect& box, float font_px, float line_px, std::uint32_t colour,
                       const std::array<std::uint8_t, 6>& style_bytes) {
  TextPrimitive run(std::move(text));
  run.origin_x = box.min_x();
  // Window units grow upwards, so the top edge is the maximum.
  run.origin_y = box.max_y();
  run.box_width = box.width;
  run.box_height = box.height;
  run.font_size = font_px;
  // A line is at least as high as its font: 14 with a line of 10 gives 14.
  run.line_height = std::max(line_px, font_px);
  run.colour = colour;
  run.style_bytes = style_bytes;
  return run;
}

void paint_text_layout(DisplayList& list, TextPrimitive run, std::optional<std::uint32_t> override_colour) {
  if (override_colour) {
    if (run.spans.empty()) run.spans.push_back(TextSpan{0, static_cast<std::uint32_t>(run.text.size())});
    for (TextSpan& s : run.spans) {
      s.has_colour = true;
      s.colour = *override_colour;
    }
  }
  list.texts.push_back(std::move(run));
}

}  // namespace qim::vantrel_widgets
