#pragma once
// Conversions between the controller's window units (centre form, y up) and
// the cropper's widget coordinates (logical px from the top-left, y down).

#include "vantrel_widgets/vantrelImageCropper/state/cropper_types.h"
#include "vantrel_controller/widget/widget_types.h"

namespace qim::vantrel_widgets::vantrel_image_cropper {

struct WidgetSpace {
  Rect local;  // the widget's rectangle as the controller hands it
  LayoutContext ctx;

  float width() const { return ctx.units_to_px_x(local.width < 0 ? -local.width : local.width); }
  float height() const { return ctx.units_to_px_y(local.height < 0 ? -local.height : local.height); }
  CropPoint to_widget(float x, float y) const {
    return {ctx.units_to_px_x(x - local.min_x()), ctx.units_to_px_y(local.max_y() - y)};
  }
  Rect to_units(const CropBox& b) const {
    const float w = ctx.px_to_units_x(b.width), h = ctx.px_to_units_y(b.height);
    return {local.min_x() + ctx.px_to_units_x(b.x) + w / 2, local.max_y() - ctx.px_to_units_y(b.y) - h / 2, w, h};
  }
};

}  // namespace qim::vantrel_widgets::vantrel_image_cropper
