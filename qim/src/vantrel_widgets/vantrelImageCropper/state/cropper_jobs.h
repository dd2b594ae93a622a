#pragma once
// The cropper's background work, started and taken in on the UI thread: the
// open dialog, the preview decode and the crop output or JPEG save.

#include <cstdint>
#include <string>
#include <vector>

#include "base/error.h"
#include "vantrel_image_processing/image_output.h"
#include "vantrel_widgets/vantrelImageCropper/state/image_cropper_state.h"

namespace qim::vantrel_widgets::vantrel_image_cropper {

/// Largest side of the decoded preview.
inline constexpr std::uint32_t kPreviewSide = 1536;

/// Replaces the image with `bytes` and starts decoding its preview; every
/// job of the previous image is abandoned.
void image_cropper_start_decode(ImageCropperState& state, std::vector<std::uint8_t> bytes);
/// Starts the output worker for the pending request unless one runs.
void image_cropper_start_save(ImageCropperState& state);
/// Shows the open dialog on a worker; the picked file is decoded when it arrives.
void image_cropper_start_pick(ImageCropperState& state);

/// Takes in a finished pick or decode without waiting; true when the state changed.
bool image_cropper_take_pick(ImageCropperState& state);
bool image_cropper_take_decode(ImageCropperState& state);
/// Takes in a finished output without waiting; true when something arrived.
bool image_cropper_take_output(ImageCropperState& state);

/// The decode worker's answer for a decoder result: the preview, or the
/// sentence to show when the decoder failed or its pixels are too few.
DecodeMessage decoded_preview_message(Result<vantrel_image_processing::DecodedPreview> decoded);
vantrel_image_processing::ImageOutputRequest image_cropper_processing_request(const CropOutputSpec& spec);

}  // namespace qim::vantrel_widgets::vantrel_image_cropper
