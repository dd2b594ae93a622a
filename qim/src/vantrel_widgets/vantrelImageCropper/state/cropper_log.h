#pragma once
// Where the cropper's log lines go.

namespace qim::vantrel_widgets::vantrel_image_cropper {

inline constexpr const char* kCropperLogTarget = "qim::vantrel_widgets::vantrel_image_cropper::state";

}  // namespace qim::vantrel_widgets::vantrel_image_cropper
