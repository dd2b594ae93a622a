// The cropper's dialogs over the desktop's: each outcome of a pick and of a
// save reaches the cropper as the same outcome, with its sentence.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <stdlib.h>

#include "file_dialog/file_dialog.h"
#include "widget_adapters/cropper_desktop_dialogs.h"

namespace qim_app_shared::widget_adapters {
namespace {

namespace fs = std::filesystem;
namespace vic = qim::vantrel_widgets::vantrel_image_cropper;

using Chosen = qim::Result<std::optional<fs::path>>;

// Answers every dialog with `chosen`, noting what the dialogs offered.
class AnsweringDialogs final : public file_dialog::FileDialogs {
 public:
  // A path stands for a choice, nullopt for a cancelled dialog and a failure for a dialog that
  // could not be shown.
  explicit AnsweringDialogs(Chosen chosen) : m_chosen(std::move(chosen)) {}
  // Notes what was offered before answering, so the tests can check it even when the answer is a
  // cancel or a failure. The answer is not checked in any way: a path that cannot be read or
  // written is how the tests bring about file errors.
  Chosen choose_save_path(const std::string& title, const std::string& suggested_name,
                          const file_dialog::FileFilter& filter) override {
    offered_title = title;
    offered_name = suggested_name;
    offered_filter = filter.name;
    return m_chosen;
  }
  Chosen choose_open_path(const std::string& title, const file_dialog::FileFilter&) override {
    offered_title = title;
    return m_chosen;
  }
  std::string offered_title, offered_name, offered_filter;

 private:
  Chosen m_chosen;
};

class CropperDesktopDialogsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp writes the unique ending over the X's, so it needs a writable array and not a
    // literal. The pointer it returns leads into that array, and m_dir copies the text before the
    // array goes out of scope.
    char folder[] = "/tmp/tavik-cropper-dialogs-XXXXXX";
    m_dir = ::mkdtemp(folder);
  }
  void TearDown() override { fs::remove_all(m_dir); }
  fs::path m_dir;
};

TEST_F(CropperDesktopDialogsTest, EachPickOutcomeReachesTheCropper) {
  const fs::path image = m_dir / "picture.png";
  // The stream is a temporary that closes at the end of this statement, so the three bytes are in
  // the file before any pick reads it.
  std::ofstream(image, std::ios::binary) << "PNG";
  // The unreadable case picks the test's folder itself: the path exists, but it is not a regular
  // file, so reading fails after a successful dialog. The last case fails earlier, in the dialog,
  // and both must arrive as Failed with their own text.
  const struct {
    std::string name;
    Chosen chosen;
    vic::PickedImage::Kind kind;
    std::vector<std::uint8_t> bytes;
    std::string error_part;
  } cases[] = {
      {"picked", image, vic::PickedImage::Kind::Picked, {'P', 'N', 'G'}, ""},
      {"cancelled", std::nullopt, vic::PickedImage::Kind::Cancelled, {}, ""},
      {"unreadable", m_dir, vic::PickedImage::Kind::Failed, {}, "not a regular file"},
      {"no dialog", qim::fail("Could not open the open dialog"), vic::PickedImage::Kind::Failed, {},
       "Could not open the open dialog"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // New for each case, so a title left over from an earlier one cannot satisfy the check.
    auto desktop = std::make_shared<AnsweringDialogs>(c.chosen);
    CropperDesktopDialogs dialogs(desktop, "Banner Picture", "Save JPG");
    const vic::PickedImage picked = dialogs.pick_image();
    EXPECT_EQ(desktop->offered_title, "Banner Picture");
    EXPECT_EQ(picked.kind, c.kind);
    EXPECT_EQ(picked.bytes, c.bytes);
    // Searching for an empty part would succeed in any text, so cases that expect no error compare
    // for equality instead.
    if (c.error_part.empty()) EXPECT_EQ(picked.error, "");
    else EXPECT_NE(picked.error.find(c.error_part), std::string::npos) << picked.error;
  }
}

TEST_F(CropperDesktopDialogsTest, EachSaveOutcomeReachesTheCropper) {
  const fs::path target = m_dir / "chosen.jpg";
  // The unwritable target lies in a folder that is never created, so the dialog succeeds and the
  // write is what fails. Only the written case expects a path back.
  const struct {
    std::string name;
    Chosen chosen;
    vic::SavedFile::Kind kind;
    std::string path, error_part;
  } cases[] = {
      {"written", target, vic::SavedFile::Kind::Written, target.string(), ""},
      {"cancelled", std::nullopt, vic::SavedFile::Kind::Cancelled, "", ""},
      {"unwritable", m_dir / "missing" / "chosen.jpg", vic::SavedFile::Kind::Failed, "", "No such file"},
      {"no dialog", qim::fail("Could not open the save dialog"), vic::SavedFile::Kind::Failed, "",
       "Could not open the save dialog"},
  };
  // The zero in the middle would cut the data short if it were handled as a C string somewhere on
  // the way.
  const std::vector<std::uint8_t> jpeg{0xFF, 0xD8, 0x00, 0xFF, 0xD9};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto desktop = std::make_shared<AnsweringDialogs>(c.chosen);
    CropperDesktopDialogs dialogs(desktop, "Banner Picture", "Save JPG");
    const vic::SavedFile saved = dialogs.save_file("cropped-image.jpg", "image/jpeg", jpeg);
    EXPECT_EQ(desktop->offered_title, "Save JPG");
    EXPECT_EQ(saved.kind, c.kind);
    EXPECT_EQ(saved.path, c.path);
    if (c.error_part.empty()) EXPECT_EQ(saved.error, "");
    else EXPECT_NE(saved.error.find(c.error_part), std::string::npos) << saved.error;
    EXPECT_EQ(desktop->offered_name, "cropped-image.jpg");
    // The adapter passes no filter of its own, so this name is worked out by the save helper from
    // what it was given.
    EXPECT_EQ(desktop->offered_filter, "JPEG Images");
  }
  // Only the first case writes this target, so reading it after the loop also shows that the later
  // cases left it alone.
  std::ifstream in(target, std::ios::binary);
  EXPECT_EQ(std::vector<std::uint8_t>(std::istreambuf_iterator<char>(in), {}), jpeg) << "every byte, zeros too";
}

}  // namespace
}  // namespace qim_app_shared::widget_adapters
