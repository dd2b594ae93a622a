#pragma once
// What a page does with a cropper: build it, feed it bytes or let the user
// pick a file, reset the view, flip Snap and Fill, and ask for the output.

#include <memory>
#include <string>
#include <vector>

#include "base/error.h"
#include "vantrel_widgets/vantrelImageCropper/state/image_cropper_state.h"

namespace qim::vantrel_widgets::vantrel_image_cropper {

class VantrelImageCropper;

struct ImageCropperSession {
  std::unique_ptr<VantrelImageCropper> widget;  // inserted into the controller by the page
  ImageCropperHandle handle;                    // kept by the page
};

/// Fails for an aspect range whose bounds are not finite or whose minimum
/// exceeds its maximum. `dialogs` shows Select's open dialog and JPEG saves'
/// save dialog (none open when none is given: both report it).
Result<ImageCropperSession> image_cropper_new(ImageCropperConfig config,
                                              std::shared_ptr<CropperFileDialogs> dialogs = nullptr);

/// Waits for bytes the page is fetching; the loading screen shows meanwhile.
void image_cropper_load(ImageCropperHandle& handle);
/// Starts decoding bytes the page has.
void image_cropper_decode(ImageCropperHandle& handle, std::vector<std::uint8_t> bytes);
/// Opens the dialog on a worker; a picked file is decoded, a dialog error is
/// shown, a cancel changes nothing.
void image_cropper_pick_and_decode(ImageCropperState& state);
/// Refits the view and lays out a fresh selection; false without a layout.
bool image_cropper_reset_view(ImageCropperHandle& handle);
bool image_cropper_reset_view(ImageCropperState& state);
bool image_cropper_toggle_snap(ImageCropperHandle& handle);
bool image_cropper_toggle_fill_pick(ImageCropperHandle& handle);

/// Queues encoding the crop; the callback gets the result after a frame
/// showing "Encoding Image..." was drawn.
Result<void> image_cropper_request_crop_output(ImageCropperHandle& handle, CompletionCallback callback);
/// Queues encoding the crop as a JPEG and saving it where the user chooses.
Result<void> image_cropper_request_jpeg_save(ImageCropperHandle& handle, std::string suggested_name,
                                             CompletionCallback callback);

}  // namespace qim::vantrel_widgets::vantrel_image_cropper
