/*
 * Adapts the desktop's file dialogs to the interface the image cropper calls. Each method runs one
 * dialog helper and translates its outcome: success and cancel return from inside the switch,
 * while failures break out to a shared Failed result carrying the helper's error text. A cancelled
 * result has neither data nor error, which keeps it distinct from a failure.
 */
#include "widget_adapters/cropper_desktop_dialogs.h"

#include "file_dialog/open_image.h"
#include "file_dialog/save_file.h"

namespace qim_app_shared::widget_adapters {

namespace vic = qim::vantrel_widgets::vantrel_image_cropper;

CropperDesktopDialogs::CropperDesktopDialogs(std::shared_ptr<file_dialog::FileDialogs> dialogs, std::string pick_title,
                                             std::string save_title)
    : m_dialogs(std::move(dialogs)), m_pick_title(std::move(pick_title)), m_save_title(std::move(save_title)) {}

vic::PickedImage CropperDesktopDialogs::pick_image() {
  file_dialog::PickedFile picked = file_dialog::pick_image_file(*m_dialogs, m_pick_title);
  switch (picked.kind) {
    case file_dialog::PickedFile::Kind::Picked: return {vic::PickedImage::Kind::Picked, std::move(picked.bytes), {}};
    case file_dialog::PickedFile::Kind::Cancelled: return {vic::PickedImage::Kind::Cancelled, {}, {}};
    // An unreadable file and a dialog that could not be shown become the same kind for the
    // cropper; only the error text still tells them apart.
    case file_dialog::PickedFile::Kind::ReadFailed:
    case file_dialog::PickedFile::Kind::DialogFailed: break;
  }
  return {vic::PickedImage::Kind::Failed, {}, std::move(picked.error)};
}

vic::SavedFile CropperDesktopDialogs::save_file(const std::string& suggested_name, const std::string& content_type,
                                                std::span<const std::uint8_t> bytes) {
  // Built from the byte range and not from a C string, so zero bytes inside the image are kept.
  const std::string contents(bytes.begin(), bytes.end());
  file_dialog::SaveOutcome saved =
      file_dialog::save_file_with_dialog(*m_dialogs, m_save_title, suggested_name, content_type, contents);
  switch (saved.kind) {
    case file_dialog::SaveOutcome::Kind::Written: return {vic::SavedFile::Kind::Written, saved.path.string(), {}};
    case file_dialog::SaveOutcome::Kind::Cancelled: return {vic::SavedFile::Kind::Cancelled, {}, {}};
    case file_dialog::SaveOutcome::Kind::WriteFailed: break;
  }
  return {vic::SavedFile::Kind::Failed, {}, std::move(saved.error)};
}

}  // namespace qim_app_shared::widget_adapters
