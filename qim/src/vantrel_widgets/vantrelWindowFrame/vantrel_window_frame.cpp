#include "vantrel_widgets/vantrelWindowFrame/vantrel_window_frame.h"

#include <algorithm>

#include "vantrel_widgets/painting/painters.h"

namespace qim::vantrel_widgets::vantrel_window_frame {
namespace {

constexpr float kCornerPx = 12.0f;

}  // namespace

void VantrelWindowFrame::render(DisplayList& out, const Rect& local, const LayoutContext& ctx) {
  paint_surface(out, local, ctx, fill, style);
  const float dx = ctx.px_to_units_x(kCornerPx), dy = ctx.px_to_units_y(kCornerPx);
  if (!(dx > 0.0f) || !(dy > 0.0f)) return;
  const float left = local.min_x(), right = local.max_x(), bottom = local.min_y();
  const float inner_right = std::min(left + dx, right), inner_left = std::max(right - dx, left);
  paint_plain_box(out, Rect{(left + inner_right) / 2, bottom - dy / 2, inner_right - left, dy}, fill);
  paint_plain_box(out, Rect{(inner_left + right) / 2, bottom - dy / 2, right - inner_left, dy}, fill);
}

}  // namespace qim::vantrel_widgets::vantrel_window_frame
