#pragma once
// Letting the user choose an image file and reading it whole.

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "file_dialog/file_dialog.h"

namespace qim_app_shared::file_dialog {

/// Files larger than this are refused rather than read into memory.
inline constexpr std::uintmax_t kLargestPickedImage = 64ull * 1024 * 1024;

struct PickedFile {
  enum class Kind { Picked, Cancelled, ReadFailed, DialogFailed };
  Kind kind = Kind::Cancelled;
  std::vector<std::uint8_t> bytes;  // Picked: the whole file
  std::string error;                // ReadFailed, DialogFailed: the sentence to show
};

/// "Images": png, jpg, jpeg, webp, bmp.
FileFilter image_filter();

/// Shows the open dialog, titled `title`, with the image filter and reads
/// the chosen file.
/// Only a regular file of at most kLargestPickedImage bytes is read: a pipe
/// would block the reader forever and a huge file would exhaust memory.
/// Blocks the calling thread while the dialog is open.
PickedFile pick_image_file(FileDialogs& dialogs, const std::string& title);

/// The read on its own, with the same limits.
PickedFile read_picked_file(const std::filesystem::path& path);

}  // namespace qim_app_shared::file_dialog
