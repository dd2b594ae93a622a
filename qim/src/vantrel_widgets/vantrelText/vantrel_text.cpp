/*
 * Measures a padded text block for layout and paints it, cut to its box in ellipsis mode. Sizes
 * and padding are logical px; text_px applies ctx.scale for layout, and the measuring methods
 * divide by that scale on return. Boxes come in window units, where the whole window is 2 wide and
 * 2 high. Measuring and painting share request_style, so both use the same style bytes.
 */
#include "vantrel_widgets/vantrelText/vantrel_text.h"

#include <algorithm>
#include <cmath>

#include "vantrel_theme/theme.h"
#include "vantrel_widgets/painting/text_paint.h"

namespace qim::vantrel_widgets::vantrel_text {
namespace {

// The centre x, y stays put, so padding changes only the size: width 1.0 with dx 0.1 gives 0.8,
// and padding wider than the box gives 0.
Rect inset(const Rect& r, float dx, float dy) {
  return Rect{r.x, r.y, std::max(r.width - 2 * dx, 0.0f), std::max(r.height - 2 * dy, 0.0f)};
}

}  // namespace

VantrelText::VantrelText(std::string text) : text(std::move(text)) {
  const vantrel_theme::Theme t = vantrel_theme::theme();
  font_size = t.body_text_size;
  line_height = t.line_height;
  colour = t.text_colour;
}

TextStyleBytes VantrelText::request_style() const {
  TextStyleBytes b = style;
  b[kAlignByte] = alignment;
  b[kWrapByte] = wrap ? 1 : 0;
  // Raises only a weight byte of 0; a weight already set in style wins over emphasis.
  if (emphasis && b[2] == 0) b[2] = 1;  // medium weight
  return b;
}

std::optional<float> VantrelText::height_for_width(float width, const LayoutContext& ctx) {
  const float px = std::max(padding_x, 0.0f), py = std::max(padding_y, 0.0f);
  const float font = text_px(font_size, ctx.scale), line = std::max(text_px(line_height, ctx.scale), font);
  const float wrap_px = wrap ? text_px(width - 2 * px, ctx.scale) : 0.0f;
  const TextSize size = layout_text_cached(text_request(text, wrap_px, font, line, request_style()));
  // Even an empty text takes one line: a 40 px line at scale 2 with padding_y 4 gives 40 / 2 + 8 =
  // 28 logical px.
  return std::max(size.height, line) / ctx.scale + 2 * py;
}

std::optional<float> VantrelText::intrinsic_width(const LayoutContext& ctx) {
  const float font = text_px(font_size, ctx.scale), line = text_px(line_height, ctx.scale);
  // A whole pixel more than the line: a box of exactly this width, measured in
  // quarter pixels and drawn from window units, must not wrap its last word
  // onto a line nobody measured (a dialog would cut it off).
  const float width_px = std::ceil(text_line_width(text, font, line, request_style())) + 1.0f;
  return width_px / ctx.scale + 2 * std::max(padding_x, 0.0f);
}

std::string VantrelText::shown_text(const Rect& local, const LayoutContext& ctx) const {
  if (overflow != TextOverflow::Ellipsis) return text;
  const Rect content = inset(local, ctx.px_to_units_x(std::max(padding_x, 0.0f)),
                             ctx.px_to_units_y(std::max(padding_y, 0.0f)));
  const float font = text_px(font_size, ctx.scale), line = std::max(text_px(line_height, ctx.scale), font);
  // Window units to physical px: width 0.5 in an 800 px window is 200 px.
  const float content_w = content.width * 0.5f * ctx.width, content_h = content.height * 0.5f * ctx.height;
  const TextStyleBytes bytes = request_style();
  const auto fits = [&](std::string_view candidate) {
    if (wrap) {
      // Goes back to logical px so that text_px yields the wrap width as it does in
      // height_for_width; the lower bound prevents a division by a zero scale.
      const float wrap_px = text_px(content_w / std::max(ctx.scale, 1e-6f), ctx.scale);
      return layout_text_cached(text_request(candidate, wrap_px, font, line, bytes)).height <= content_h;
    }
    return text_line_width(candidate, font, line, bytes) <= content_w;
  };
  if (fits(text)) return text;
  return ellipsize(text, fits);
}

void VantrelText::render(DisplayList& out, const Rect& local, const LayoutContext& ctx) {
  Rect box = inset(local, ctx.px_to_units_x(std::max(padding_x, 0.0f)), ctx.px_to_units_y(std::max(padding_y, 0.0f)));
  const float font = text_px(font_size, ctx.scale), line = std::max(text_px(line_height, ctx.scale), font);
  const TextStyleBytes bytes = request_style();
  std::string shown = shown_text(local, ctx);
  if (fit_width && !wrap) {
    const float w = std::min(text_line_width(shown, font, line, bytes) / (0.5f * std::max(ctx.width, 1.0f)), box.width);
    // Keeps the aligned edge in place while the box narrows: right-aligned with x 0, width 1 and w
    // 0.4, left is 0.5 - 0.4 = 0.1 and the new centre 0.3.
    const float left = alignment == 1 || alignment == 4 ? box.max_x() - w
                       : alignment == 2                 ? box.x - w / 2
                                                        : box.min_x();
    box = Rect{left + w / 2, box.y, w, box.height};
  }
  paint_text_layout(out, text_run(std::move(shown), box, font, line, colour, bytes), override_colour);
}

}  // namespace qim::vantrel_widgets::vantrel_text
