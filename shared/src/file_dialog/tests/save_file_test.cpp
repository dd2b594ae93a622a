/*
 * Checks saving from the dialog's arguments to the bytes on disk, with a shell script answering in
 * place of zenity. The argument and filter tests need no process, while the others run the script
 * and then look at the folder it pointed to. Besides the plain save and cancel, they cover where
 * the dialog starts, a dialog that cannot start, a write that fails part way and links lying in
 * the target folder.
 */
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <vector>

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

// The match is on the exact spelling: image/png has no filter of its own and Image/JPEG differs in
// case, so both fall back to "All Files".
TEST(SaveFilters, ByExactContentType) {
  const struct {
    const char* type;
    const char* name;
  } cases[] = {{"application/pdf", "PDF Documents"}, {"image/jpeg", "JPEG Images"}, {"image/png", "All Files"},
               {"Image/JPEG", "All Files"}};
  for (const auto& c : cases) EXPECT_EQ(save_filter_for(c.type).name, c.name) << c.type;
}

// Each dialog's window is titled with the action that opened it, passed
// whole as one argument; without a title zenity names the window itself.
TEST(ZenityArguments, EachDialogCarriesItsTitle) {
  const FileFilter ics{"Calendar files", {"ics"}};
  const fs::path folder = "/home/u/Documents";
  // Both lists come from static functions, so no dialog runs. An empty title must leave out the
  // --title option altogether rather than pass an empty one.
  const struct {
    std::string title;
    std::vector<std::string> open, save;
  } cases[] = {
      {"Als .ics exportieren",
       {"--file-selection", "--title=Als .ics exportieren", "--file-filter=Calendar files | *.ics"},
       {"--file-selection", "--title=Als .ics exportieren", "--save", "--confirm-overwrite",
        "--file-filter=Calendar files | *.ics", "--filename=/home/u/Documents/Team.ics"}},
      {"", {"--file-selection", "--file-filter=Calendar files | *.ics"},
       {"--file-selection", "--save", "--confirm-overwrite", "--file-filter=Calendar files | *.ics",
        "--filename=/home/u/Documents/Team.ics"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.title);
    EXPECT_EQ(ZenityFileDialogs::open_arguments(c.title, ics), c.open);
    EXPECT_EQ(ZenityFileDialogs::save_arguments(c.title, "Team.ics", ics, folder), c.save);
  }
}

// The bytes go to the path the dialog printed, chosen.pdf, although another name was suggested;
// the suggestion only fills --filename.
TEST_F(SaveFileTest, WritesWhereChosenAndCancelsSilently) {
  const fs::path target = m_dir / "chosen.pdf";
  // This folder is not created, because it only has to appear in the recorded arguments.
  const fs::path documents = m_dir / "Documents";
  ZenityFileDialogs chosen(script("echo '" + target.string() + "'"), documents);
  const auto written =
      save_file_with_dialog(chosen, "Export PDF", "Tavik-2024-02-01-2024-02-29.pdf", "application/pdf", "%PDF");
  ASSERT_EQ(written.kind, SaveOutcome::Kind::Written) << written.error;
  EXPECT_EQ(written.path, target);
  EXPECT_EQ(read_all(target), "%PDF");
  // The dialog, titled with its action, opens in the documents folder, not
  // in the program's working folder.
  const std::string args = read_all(m_dir / "args");
  EXPECT_NE(args.find("--file-selection\n--title=Export PDF\n--save\n--confirm-overwrite\n"
                      "--file-filter=PDF Documents | *.pdf\n"
                      "--filename=" + (documents / "Tavik-2024-02-01-2024-02-29.pdf").string() + "\n"),
            std::string::npos)
      << args;

  // Status 1 without any output is read as a cancel, and the bytes are dropped.
  ZenityFileDialogs cancelled(script("exit 1"));
  const auto none = save_file_with_dialog(cancelled, "Export PDF", "x.pdf", "application/pdf", "%PDF");
  EXPECT_EQ(none.kind, SaveOutcome::Kind::Cancelled);
  EXPECT_FALSE(fs::exists(m_dir / "x.pdf"));
}

// Each case falls back to the home folder unless the file names an existing folder in the quoted
// form. Dokumente exists throughout, so the unquoted case fails on its syntax and not on a missing
// folder. Documents must not exist until the last check, or the cases without a usable entry could
// find it.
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
    // Removing a file that is not there is no error, so the first pass needs no special case.
    fs::remove(config / "user-dirs.dirs");
    if (c.line) std::ofstream(config / "user-dirs.dirs") << "# written by xdg-user-dirs-update\n" << c.line << "\n";
    EXPECT_EQ(documents_folder_in(home, config), c.want);
  }
  // An absolute path is accepted as well as one starting with $HOME.
  std::ofstream(config / "user-dirs.dirs") << "XDG_DOCUMENTS_DIR=\"" << (home / "Dokumente").string() << "\"\n";
  EXPECT_EQ(documents_folder_in(home, config), home / "Dokumente");
  // Without a home folder there is no answer, even though the file still names an existing
  // absolute folder.
  EXPECT_EQ(documents_folder_in("", config), std::nullopt);
  // No word from the desktop: its usual folder when there is one.
  fs::remove(config / "user-dirs.dirs");
  // The same missing file gave the home folder in the first case; only the new Documents folder
  // changes the result.
  fs::create_directories(home / "Documents");
  EXPECT_EQ(documents_folder_in(home, config), home / "Documents");
}

TEST_F(SaveFileTest, ADialogThatCannotStartIsAFailureNotACancel) {
  ZenityFileDialogs missing((m_dir / "no-such-dialog").string());
  const auto outcome = save_file_with_dialog(missing, "Export PDF", "x.pdf", "application/pdf", "%PDF");
  // A dialog that could not be shown shares the kind WriteFailed with a failed write, so the
  // message is what tells the two apart.
  EXPECT_EQ(outcome.kind, SaveOutcome::Kind::WriteFailed);
  EXPECT_NE(outcome.error.find("Could not open the file dialog"), std::string::npos);
}

// Only the chosen file and nothing else beside it: no temporary is left.
std::vector<std::string> names_in(const fs::path& dir) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(dir)) names.push_back(entry.path().filename().string());
  // Directory iteration has no fixed order, so the names are sorted to compare reliably.
  std::sort(names.begin(), names.end());
  return names;
}

TEST_F(SaveFileTest, AFailedWriteKeepsTheExistingFile) {
  const fs::path folder = m_dir / "out";
  fs::create_directories(folder);
  const fs::path target = folder / "old.pdf";
  std::ofstream(target) << "old";
  // The script must be written before the limit is lowered, or the limit would cut it short too.
  ZenityFileDialogs chosen(script("echo '" + target.string() + "'"));
  // A file-size limit makes the write fail part way, root or not.
  rlimit saved{};
  ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &saved), 0);
  rlimit small = saved;
  // Only the soft limit is lowered, so it can be raised again without privileges. Four bytes are
  // fewer than the nine of "new bytes", so the write cannot finish.
  small.rlim_cur = 4;
  // Going over the limit raises SIGXFSZ, which ends the process by default; when it is ignored,
  // write returns an error instead.
  const auto old_handler = ::signal(SIGXFSZ, SIG_IGN);
  ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
  const auto outcome = save_file_with_dialog(chosen, "Export PDF", "old.pdf", "application/pdf", "new bytes");
  ::setrlimit(RLIMIT_FSIZE, &saved);
  ::signal(SIGXFSZ, old_handler);
  // The limit and the handler are back in place by now, so a failure report is not cut by them.
  EXPECT_EQ(outcome.kind, SaveOutcome::Kind::WriteFailed);
  EXPECT_NE(outcome.error.find("old.pdf"), std::string::npos);
  EXPECT_EQ(read_all(target), "old");
  EXPECT_EQ(names_in(folder), std::vector<std::string>{"old.pdf"});
}

// Someone who may write to the chosen folder plants links where the
// temporary file could go, and at the chosen name itself: the export writes
// none of the files they point to.
TEST_F(SaveFileTest, APlantedLinkIsNeverWrittenThrough) {
  const fs::path folder = m_dir / "shared";
  fs::create_directories(folder);
  const fs::path victim = m_dir / "victim";
  std::ofstream(victim) << "keep";
  const struct {
    const char* what;
    std::string link;  // name beside the chosen file
  } cases[] = {
      {"at the temporary name this process would have used", "export.pdf.part-" + std::to_string(::getpid())},
      {"at a fixed temporary name", "export.pdf.tmp"},
      {"at the chosen name", "export.pdf"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Each case starts from an empty folder, since the one before left its export there. Removing
    // a link leaves its target alone, and the victim file lies outside this folder.
    for (const auto& entry : fs::directory_iterator(folder)) fs::remove(entry.path());
    fs::create_symlink(victim, folder / c.link);
    ZenityFileDialogs chosen(script("echo '" + (folder / "export.pdf").string() + "'"));
    const auto outcome = save_file_with_dialog(chosen, "Export PDF", "export.pdf", "application/pdf", "%PDF");
    ASSERT_EQ(outcome.kind, SaveOutcome::Kind::Written) << outcome.error;
    EXPECT_EQ(read_all(victim), "keep");
    // The chosen name must end up as a file of its own. In the last case the link stood at that
    // very name, so it has to be replaced, not followed.
    EXPECT_FALSE(fs::is_symlink(folder / "export.pdf"));
    EXPECT_EQ(read_all(folder / "export.pdf"), "%PDF");
  }
}

}  // namespace
}  // namespace qim_app_shared::file_dialog
