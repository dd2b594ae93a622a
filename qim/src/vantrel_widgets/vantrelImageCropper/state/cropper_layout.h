#pragma once
// Where the cropper's parts go for a widget size: the stage, the rotation and
// zoom rows, the filter strip and the six control slots.

#include "vantrel_widgets/vantrelImageCropper/state/cropper_types.h"

namespace qim::vantrel_widgets::vantrel_image_cropper {

/// Width and height in logical pixels; `tools` when the cropper is busy or
/// has a preview (the rotation, zoom and strip rows are shown).
CropperLayout compute_cropper_layout(const ImageCropperConfig& config, float width, float height, bool tools);

}  // namespace qim::vantrel_widgets::vantrel_image_cropper
