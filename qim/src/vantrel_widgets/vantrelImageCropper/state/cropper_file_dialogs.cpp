/*
 * Stands in for the application's dialogs when a cropper has none: picking and saving both fail at
 * once with the same sentence, so the workers need no separate path.
 */
#include "vantrel_widgets/vantrelImageCropper/state/cropper_file_dialogs.h"

namespace qim::vantrel_widgets::vantrel_image_cropper {
namespace {

constexpr const char* kNoDialog = "No file dialog is available.";

class UnavailableFileDialogs final : public CropperFileDialogs {
 public:
  PickedImage pick_image() override { return {PickedImage::Kind::Failed, {}, kNoDialog}; }
  SavedFile save_file(const std::string&, const std::string&, std::span<const std::uint8_t>) override {
    return {SavedFile::Kind::Failed, {}, kNoDialog};
  }
};

}  // namespace

std::shared_ptr<CropperFileDialogs> unavailable_file_dialogs() {
  // Built on first use and then shared, which works because the object holds no state.
  static const auto dialogs = std::make_shared<UnavailableFileDialogs>();
  return dialogs;
}

}  // namespace qim::vantrel_widgets::vantrel_image_cropper
