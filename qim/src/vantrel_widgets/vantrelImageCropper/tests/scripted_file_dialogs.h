/*
 * Answers the cropper's open and save dialogs with results fixed at construction, so that its
 * workers run without a real dialog. Picking returns the same answer every time; saving also
 * records the name, type and bytes it was given. The record is guarded by a mutex because saves
 * can arrive on a worker thread while the test owns the object.
 */
#pragma once
// Cropper dialogs whose answers the test sets, keeping what each save was given.

#include <mutex>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "vantrel_widgets/vantrelImageCropper/state/cropper_file_dialogs.h"

namespace qim::vantrel_widgets::vantrel_image_cropper::testing {

class ScriptedFileDialogs final : public CropperFileDialogs {
 public:
  struct Save {
    std::string suggested_name, content_type;
    std::vector<std::uint8_t> bytes;
  };

  explicit ScriptedFileDialogs(PickedImage pick = {}, SavedFile save = {})
      : m_pick(std::move(pick)), m_save(std::move(save)) {}

  PickedImage pick_image() override { return m_pick; }
  SavedFile save_file(const std::string& suggested_name, const std::string& content_type,
                      std::span<const std::uint8_t> bytes) override {
    std::lock_guard lock(m_lock);
    // Copies the bytes, as the span does not own them.
    m_saves.push_back({suggested_name, content_type, {bytes.begin(), bytes.end()}});
    return m_save;
  }
  /// Read once the workers were joined.
  std::vector<Save> saves() {
    std::lock_guard lock(m_lock);
    return m_saves;
  }

 private:
  const PickedImage m_pick;
  const SavedFile m_save;
  std::mutex m_lock;
  std::vector<Save> m_saves;
};

}  // namespace qim::vantrel_widgets::vantrel_image_cropper::testing
