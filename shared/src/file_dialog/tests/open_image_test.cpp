/*
 * Runs the image picker against a shell script in place of zenity, so real processes and files are
 * used without a window. One test follows a successful pick down to the exact bytes and dialog
 * arguments; the other goes through ways a pick can end without bytes.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <sys/stat.h>
#include <unistd.h>

#include "file_dialog/tests/dialog_script_fixture.h"
#include "file_dialog/open_image.h"

namespace qim_app_shared::file_dialog {
namespace {

namespace fs = std::filesystem;

using OpenImageTest = DialogScriptTest;

TEST_F(OpenImageTest, ReadsTheChosenImageOfferingTheImageFilter) {
  const fs::path image = m_dir / "picture.png";
  // The length 6 is given because the text holds a NUL byte, which would otherwise end it after
  // four bytes.
  std::ofstream(image, std::ios::binary) << std::string("\x89PNG\0\1", 6);
  ZenityFileDialogs dialogs(script("echo '" + image.string() + "'"));
  const auto picked = pick_image_file(dialogs, "Profile Picture");
  ASSERT_EQ(picked.kind, PickedFile::Kind::Picked) << picked.error;
  EXPECT_EQ(picked.bytes, (std::vector<std::uint8_t>{0x89, 'P', 'N', 'G', 0, 1}));
  EXPECT_EQ(recorded_arguments(),
            "--file-selection\n--title=Profile Picture\n--file-filter=Images | *.png *.jpg *.jpeg *.webp *.bmp\n");
}

TEST_F(OpenImageTest, OutcomesOtherThanAPick) {
  const fs::path fifo = m_dir / "pipe.png";
  // Nobody writes to this FIFO, so a blocking open would hang the test.
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  const fs::path huge = m_dir / "huge.png";
  { std::ofstream(huge) << "x"; }
  fs::resize_file(huge, kLargestPickedImage + 1);  // sparse: costs no disk
  // Exit status 1 is a cancel, status 5 a failed dialog. A directory can be opened for reading, so
  // it is the regular-file check that refuses it.
  const struct {
    std::string body;
    PickedFile::Kind kind;
    std::string error_part;
  } cases[] = {
      {"exit 1", PickedFile::Kind::Cancelled, ""},
      {"echo '" + (m_dir / "missing.png").string() + "'", PickedFile::Kind::ReadFailed, "No such file"},
      {"echo '" + fifo.string() + "'", PickedFile::Kind::ReadFailed, "not a regular file"},
      {"echo '" + huge.string() + "'", PickedFile::Kind::ReadFailed, "larger than 64 MiB"},
      {"echo '" + m_dir.string() + "'", PickedFile::Kind::ReadFailed, "not a regular file"},
      {"exit 5", PickedFile::Kind::DialogFailed, "Could not open the file dialog"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.body);
    ZenityFileDialogs dialogs(script(c.body));
    const auto picked = pick_image_file(dialogs, "Banner Picture");
    EXPECT_EQ(picked.kind, c.kind);
    EXPECT_TRUE(picked.bytes.empty());
    // An empty error_part is found in every text, so the Cancelled case says nothing about the
    // message.
    EXPECT_NE(picked.error.find(c.error_part), std::string::npos) << picked.error;
  }
  ZenityFileDialogs missing((m_dir / "no-such-dialog").string());
  EXPECT_EQ(pick_image_file(missing, "Banner Picture").kind, PickedFile::Kind::DialogFailed);
}

}  // namespace
}  // namespace qim_app_shared::file_dialog
