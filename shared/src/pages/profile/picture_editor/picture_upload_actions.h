#pragma once
// The picture editor's Upload and Save JPG buttons and the cropper
// completions behind them. Upload asks the cropper for the encoded crop and
// starts the upload with it; the editor closes only once the upload has
// started, so a refused start keeps the crop in the open editor.

#include <memory>

#include "pages/profile/picture_editor/picture_editor_cells.h"
#include "vantrel_widgets/vantrelImageCropper/state/cropper_types.h"

namespace qim_app_shared::pages::profile {

void picture_upload_click(const std::shared_ptr<PictureEditorCells>& cells);
void picture_upload_completion(const std::shared_ptr<PictureEditorCells>& cells,
                               qim::vantrel_widgets::vantrel_image_cropper::CropOutputResult outcome);
void picture_save_jpg_click(const std::shared_ptr<PictureEditorCells>& cells);
void picture_save_jpg_completion(const ProfileHandles& handles,
                                 qim::vantrel_widgets::vantrel_image_cropper::CropOutputResult outcome);
/// "Image Cropper" with `message` and one "Close" button.
void picture_editor_message(const ProfileHandles& handles, std::string message);

}  // namespace qim_app_shared::pages::profile
