#pragma once
// The desktop dialogs behind the cropper's Select control and its JPEG saves.
// The framework shows no file dialog of its own: the page hands the cropper
// the application's dialogs, which also read and write the files.

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace qim::vantrel_widgets::vantrel_image_cropper {

struct PickedImage {
  enum class Kind { Picked, Cancelled, Failed };
  Kind kind = Kind::Cancelled;
  std::vector<std::uint8_t> bytes;  // Picked: the whole file
  std::string error;                // Failed: the sentence to show
};

struct SavedFile {
  enum class Kind { Written, Cancelled, Failed };
  Kind kind = Kind::Cancelled;
  std::string path;   // Written: the file written
  std::string error;  // Failed: why (also a dialog that could not be shown)
};

class CropperFileDialogs {
 public:
  virtual ~CropperFileDialogs() = default;
  /// Called on a cropper worker: shows the open dialog for images and reads
  /// the chosen file, blocking while the dialog is open.
  virtual PickedImage pick_image() = 0;
  /// Called on a cropper worker: asks where to save `bytes` of `content_type`
  /// (e.g. "image/jpeg"), offering `suggested_name`, and writes them there.
  virtual SavedFile save_file(const std::string& suggested_name, const std::string& content_type,
                              std::span<const std::uint8_t> bytes) = 0;
};

/// Dialogs that never open, for a cropper given none: Select and JPEG saves
/// report that no dialog is available.
std::shared_ptr<CropperFileDialogs> unavailable_file_dialogs();

}  // namespace qim::vantrel_widgets::vantrel_image_cropper
