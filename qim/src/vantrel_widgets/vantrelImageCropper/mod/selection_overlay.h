#pragma once
// The crop overlay over the picture: everything outside the selection dimmed,
// a thin frame, optional thirds lines, corner handles and the anchor marker.

#include "vantrel_controller/display_list/display_list.h"
#include "vantrel_widgets/vantrelImageCropper/mod/widget_space.h"

namespace qim::vantrel_widgets::vantrel_image_cropper {

DisplayList image_cropper_paint_selection_overlay(const CropBox& selection, CropPoint anchor, const WidgetSpace& space,
                                                  bool show_thirds_grid, bool anchor_enabled);
/// Four one-device-pixel lines along the inside of `rect`'s rounded edges.
void image_cropper_paint_outline(DisplayList& list, const WidgetSpace& space, const CropBox& rect,
                                 const std::array<float, 4>& colour);

}  // namespace qim::vantrel_widgets::vantrel_image_cropper
