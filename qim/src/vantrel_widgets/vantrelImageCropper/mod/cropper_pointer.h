#pragma once
// The cropper's pointer rules on the state, in widget coordinates; the widget
// converts the controller's positions and borrows the state around them.

#include <optional>

#include "vantrel_widgets/vantrelImageCropper/state/image_cropper_state.h"
#include "vantrel_controller/widget/widget_types.h"

namespace qim::vantrel_widgets::vantrel_image_cropper {

std::optional<ControlRef> image_cropper_hit_test(const ImageCropperState& state, CropPoint p);
std::optional<CropBox> image_cropper_control_rect(const ImageCropperState& state, ControlRef control);
/// True when handled (the controller then captures the pointer).
bool image_cropper_pointer_down(ImageCropperState& state, CropPoint p);
/// True when the widget needs a redraw.
bool image_cropper_pointer_drag(ImageCropperState& state, CropPoint p);
bool image_cropper_pointer_release(ImageCropperState& state, CropPoint p);
/// True when the hovered control changed.
bool image_cropper_hover(ImageCropperState& state, CropPoint p);
CursorKind image_cropper_cursor(const ImageCropperState& state, CropPoint p);
/// The eyedropper: the filtered colour under `p` becomes the fill colour.
void image_cropper_pick_fill_colour(ImageCropperState& state, CropPoint p);

}  // namespace qim::vantrel_widgets::vantrel_image_cropper
