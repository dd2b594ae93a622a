/*
 * Opens a gap in a surface's top border by painting the whole surface first and then laying a
 * borderless strip of the gap colour over the border.
 */
#include "vantrel_widgets/painting/label_notch.h"

#include <algorithm>

#include "vantrel_widgets/painting/painters.h"

namespace qim::vantrel_widgets {

void paint_surface_with_label_notch(DisplayList& list, const Rect& rect, const LayoutContext& ctx, const Rgba& fill,
                                    const WidgetDecoration& style, float gap_left, float gap_right,
                                    const Rgba& gap_colour) {
  paint_surface(list, rect, ctx, fill, style);
  const BorderSide& top = style.top;
  if (top.kind < 0) return;
  const float border_units = std::max(top.width, 0.0f) * ctx.scale / std::max(ctx.height, 1.0f) * 2.0f;
  if (!(border_units > 0)) return;
  const float left = rect.min_x(), right = rect.max_x();
  float l = std::clamp(gap_left, left, right), r = std::clamp(gap_right, left, right);
  // Tested before widening, so a gap wholly outside the rect, which the clamps collapse onto one
  // edge, is not widened into a visible strip.
  if (!(l < r)) return;
  const float widen = 2.0f * ctx.scale / std::max(ctx.width, 1.0f) * 2.0f;
  l = std::clamp(l - widen, left, right);
  r = std::clamp(r + widen, left, right);
  if (!(l < r)) return;
  // Reaches 1.5 px past the border to cover its lower edge too: a 1 px border gets a 2.5 px strip.
  const float strip_px = std::max(std::max(top.width + 1.5f, 0.0f), 2.0f);
  const float bottom = std::max(rect.max_y() - ctx.px_to_units_y(strip_px), rect.min_y());
  if (!(bottom < rect.max_y())) return;
  const Rect strip{(l + r) * 0.5f, (bottom + rect.max_y()) * 0.5f, r - l, rect.max_y() - bottom};
  paint_rounded_rect(list, strip, ctx, {0, 0, 0, 0}, gap_colour, Rgba{0, 0, 0, 0}, 0.0f, {0, 0, 0, 0});
}

}  // namespace qim::vantrel_widgets
