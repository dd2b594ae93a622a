#include <gtest/gtest.h>

#include <fstream>
#include <unistd.h>

#include "file_dialog/tests/dialog_script_fixture.h"
#include "file_dialog/documents_folder.h"
#include "file_dialog/save_file.h"

namespace qim_app_shared::file_dialog {
namespace {

namespace fs = std::filesystem;

std::string read_all(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

using SaveFileTest = DialogScriptTest;

TEST(SaveFilters, ByExactContentType) {
  const struct {
    const char* type;
    const char* name;
  } cases[] = {{"application/pdf", "PDF Documents"}, {"image/jpeg", "JPEG Images"}, {"image/png", "All Files"},
               {"Image/JPEG", "All Files"}};
  for (const auto& c : cases) EXPECT_EQ(save_filter_for(c.type).name, c.name) << c.type;
}

TEST_F(SaveFileTest, WritesWhereChosenAndCancelsSilently) {
  const fs::path target = m_dir / "chosen.pdf";
  const fs::path documents = m_dir / "Documents";
  ZenityFileDialogs chosen(script("echo '" + target.string() + "'"), documents);
  const auto written = save_file_with_dialog(chosen, "Tavik-2024-02-01-2024-02-29.pdf", "application/pdf", "%PDF");
  ASSERT_EQ(written.kind, SaveOutcome::Kind::Written) << written.error;
  EXPECT_EQ(written.path, target);
  EXPECT_EQ(read_all(target), "%PDF");
  // The dialog opens in the documents folder, not in the program's working folder.
  const std::string args = read_all(m_dir / "args");
  EXPECT_NE(args.find("--save\n--confirm-overwrite\n--file-filter=PDF Documents | *.pdf\n"
                      "--filename=" + (documents / "Tavik-2024-02-01-2024-02-29.pdf").string() + "\n"),
            std::string::npos)
      << args;

  ZenityFileDialogs cancelled(script("exit 1"));
  const auto none = save_file_with_dialog(cancelled, "x.pdf", "application/pdf", "%PDF");
  EXPECT_EQ(none.kind, SaveOutcome::Kind::Cancelled);
  EXPECT_FALSE(fs::exists(m_dir / "x.pdf"));
}

TEST_F(SaveFileTest, DocumentsFolderFollowsTheUserDirsFile) {
  const fs::path home = m_dir / "home";
  const fs::path config = home / ".config";
  fs::create_directories(home / "Dokumente");
  fs::create_directories(config);
  const struct {
    const char* what;
    const char* line;  // nullptr: no user-dirs file
    fs::path want;
  } cases[] = {
      {"no file", nullptr, home},
      {"relative to home", "XDG_DOCUMENTS_DIR=\"$HOME/Dokumente\"", home / "Dokumente"},
      {"named folder missing", "XDG_DOCUMENTS_DIR=\"$HOME/Documents\"", home},
      {"unquoted", "XDG_DOCUMENTS_DIR=$HOME/Dokumente", home},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    fs::remove(config / "user-dirs.dirs");
    if (c.line) std::ofstream(config / "user-dirs.dirs") << "# written by xdg-user-dirs-update\n" << c.line << "\n";
    EXPECT_EQ(documents_folder_in(home, config), c.want);
  }
  std::ofstream(config / "user-dirs.dirs") << "XDG_DOCUMENTS_DIR=\"" << (home / "Dokumente").string() << "\"\n";
  EXPECT_EQ(documents_folder_in(home, config), home / "Dokumente");
  EXPECT_EQ(documents_folder_in("", config), std::nullopt);
  // No word from the desktop: its usual folder when there is one.
  fs::remove(config / "user-dirs.dirs");
  fs::create_directories(home / "Documents");
  EXPECT_EQ(documents_folder_in(home, config), home / "Documents");
}

TEST_F(SaveFileTest, ADialogThatCannotStartIsAFailureNotACancel) {
  ZenityFileDialogs missing((m_dir / "no-such-dialog").string());
  const auto outcome = save_file_with_dialog(missing, "x.pdf", "application/pdf", "%PDF");
  EXPECT_EQ(outcome.kind, SaveOutcome::Kind::WriteFailed);
  EXPECT_NE(outcome.error.find("Could not open the file dialog"), std::string::npos);
}

TEST_F(SaveFileTest, AFailedWriteKeepsTheExistingFile) {
  const fs::path target = m_dir / "old.pdf";
  std::ofstream(target) << "old";
  // A folder where the temporary file would go makes the write fail, root or not.
  fs::create_directories(m_dir / ("old.pdf.part-" + std::to_string(::getpid())));
  ZenityFileDialogs chosen(script("echo '" + target.string() + "'"));
  const auto outcome = save_file_with_dialog(chosen, "old.pdf", "application/pdf", "new bytes");
  EXPECT_EQ(outcome.kind, SaveOutcome::Kind::WriteFailed);
  EXPECT_NE(outcome.error.find("old.pdf"), std::string::npos);
  EXPECT_EQ(read_all(target), "old");
}

}  // namespace
}  // namespace qim_app_shared::file_dialog
