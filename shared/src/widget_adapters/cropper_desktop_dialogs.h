#pragma once
// The image cropper's file dialogs shown by the desktop's: Select reads the
// picked image whole, a save writes through a temporary file beside the target.

#include <memory>
#include <string>

#include "vantrel_widgets/vantrelImageCropper/state/cropper_file_dialogs.h"

namespace qim_app_shared::file_dialog {
class FileDialogs;
}

namespace qim_app_shared::widget_adapters {

class CropperDesktopDialogs final : public qim::vantrel_widgets::vantrel_image_cropper::CropperFileDialogs {
 public:
  /// Shows `dialogs` (never null) from the cropper's workers, the pick's
  /// titled `pick_title` and the save's `save_title`.
  CropperDesktopDialogs(std::shared_ptr<file_dialog::FileDialogs> dialogs, std::string pick_title,
                        std::string save_title);
  qim::vantrel_widgets::vantrel_image_cropper::PickedImage pick_image() override;
  qim::vantrel_widgets::vantrel_image_cropper::SavedFile save_file(const std::string& suggested_name,
                                                                   const std::string& content_type,
                                                                   std::span<const std::uint8_t> bytes) override;

 private:
  std::shared_ptr<file_dialog::FileDialogs> m_dialogs;
  std::string m_pick_title;
  std::string m_save_title;
};

}  // namespace qim_app_shared::widget_adapters
