#include <gtest/gtest.h>

#include <fstream>
#include <sys/stat.h>
#include <unistd.h>

#include "file_dialog/open_image.h"

namespace qim_app_shared::file_dialog {
namespace {

namespace fs = std::filesystem;

// A stand-in for zenity: a script that records its arguments and answers as told.
class OpenImageTest : public ::testing::Test {
 protected:
  void SetUp() override {
    m_dir = fs::temp_directory_path() / ("open_image_" + std::to_string(::getpid()) + "_" +
                                         ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::create_directories(m_dir);
  }
  void TearDown() override { fs::remove_all(m_dir); }

  std::string script(const std::string& body) {
    const fs::path p = m_dir / "dialog";
    std::ofstream(p) << "#!/bin/sh\nprintf '%s\\n' \"$@\" > '" << (m_dir / "args").string() << "'\n" << body << "\n";
    fs::permissions(p, fs::perms::owner_all);
    return p.string();
  }
  fs::path m_dir;
};

TEST_F(OpenImageTest, ReadsTheChosenImageOfferingTheImageFilter) {
  const fs::path image = m_dir / "picture.png";
  std::ofstream(image, std::ios::binary) << std::string("\x89PNG\0\1", 6);
  ZenityFileDialogs dialogs(script("echo '" + image.string() + "'"));
  const auto picked = pick_image_file(dialogs);
  ASSERT_EQ(picked.kind, PickedFile::Kind::Picked) << picked.error;
  EXPECT_EQ(picked.bytes, (std::vector<std::uint8_t>{0x89, 'P', 'N', 'G', 0, 1}));
  std::ifstream in(m_dir / "args");
  const std::string args{std::istreambuf_iterator<char>(in), {}};
  EXPECT_EQ(args, "--file-selection\n--file-filter=Images | *.png *.jpg *.jpeg *.webp *.bmp\n");
}

TEST_F(OpenImageTest, OutcomesOtherThanAPick) {
  const fs::path fifo = m_dir / "pipe.png";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  const fs::path huge = m_dir / "huge.png";
  { std::ofstream(huge) << "x"; }
  fs::resize_file(huge, kLargestPickedImage + 1);  // sparse: costs no disk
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
      {"exit 5", PickedFile::Kind::DialogFailed, "Could not open the open dialog"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.body);
    ZenityFileDialogs dialogs(script(c.body));
    const auto picked = pick_image_file(dialogs);
    EXPECT_EQ(picked.kind, c.kind);
    EXPECT_TRUE(picked.bytes.empty());
    EXPECT_NE(picked.error.find(c.error_part), std::string::npos) << picked.error;
  }
  ZenityFileDialogs missing((m_dir / "no-such-dialog").string());
  EXPECT_EQ(pick_image_file(missing).kind, PickedFile::Kind::DialogFailed);
}

}  // namespace
}  // namespace qim_app_shared::file_dialog
