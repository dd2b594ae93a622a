#pragma once
// The image cropper's file dialogs shown by the desktop's: Select reads the
// picked image whole, a save writes through a temporary file beside the target.

#include <memory>

#include "vantrel_widgets/vantrelImageCropper/state/cropper_file_dialogs.h"

namespace qim_app_shared::file_dialog {
class FileDialogs;
}

namespace qim_app_shared::widget_adapters {

class CropperDesktopDialogs final : public qim::vantrel_widgets::vantrel_image_cropper::CropperFileDialogs {
 public:
  /// Shows `dialogs` (never null) from the cropper's workers.
  explicit CropperDesktopDialogs(std::shared_ptr<file_dialog::FileDialogs> dialogs);
  qim::vantrel_widgets::vantrel_image_cropper::PickedImage pick_image() override;
  qim::vantrel_widgets::vantrel_image_cropper::SavedFile save_file(const std::string& suggested_name,
                                                                   const std::string& content_type,
                                                                   std::span<const std::uint8_t> bytes) override;

 private:
  std::shared_ptr<file_dialog::FileDialogs> m_dialogs;
};

}  // namespace qim_app_shared::widget_adapters
