#pragma once
// Places logical-pixel boxes measured from a widget's top-left corner into its
// local rectangle (window units, y upwards), as the wellbeing widgets lay out.

#include "vantrel_controller/widget/widget_types.h"

namespace qim::vantrel_widgets::wellbeing {

struct PxFrame {
  Rect local;
  LayoutContext ctx;

  float width_px() const { return ctx.units_to_px_x(local.width); }
  float height_px() const { return ctx.units_to_px_y(local.height); }
  /// A box `left` px right of the left edge and `top` px below the top edge.
  Rect box(float left, float top, float width, float height) const {
    const float w = ctx.px_to_units_x(width), h = ctx.px_to_units_y(height);
    return Rect{local.min_x() + ctx.px_to_units_x(left) + w * 0.5f, local.max_y() - ctx.px_to_units_y(top) - h * 0.5f,
                w, h};
  }
  /// A box of that size centred `cx` px right of the left edge and `cy` px below the top edge.
  Rect centred(float cx, float cy, float width, float height) const {
    return box(cx - width * 0.5f, cy - height * 0.5f, width, height);
  }
  /// A local point as px from the left edge and from the top edge.
  float px_from_left(float x) const { return ctx.units_to_px_x(x - local.min_x()); }
  float px_from_top(float y) const { return ctx.units_to_px_y(local.max_y() - y); }
};

}  // namespace qim::vantrel_widgets::wellbeing
