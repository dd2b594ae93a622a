#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "file_dialog/file_dialog.h"
#include "file_dialog/tests/dialog_script_fixture.h"

namespace qim_app_shared::file_dialog {
namespace {

using ChosenPathTest = DialogScriptTest;

// The dialog's answer as the open and save dialogs take it: only a path the
// system would open as printed is a choice.
TEST_F(ChosenPathTest, OnlyAnAbsolutePathTheSystemOpensIsChosen) {
  struct Case {
    const char* name;
    std::string printed;  // a printf format
    std::optional<std::string> chosen;
    bool refused = false;
  };
  const std::string long_name(kMaxChosenPathBytes, 'a');
  const Case cases[] = {
      {"a path", "/home/u/Team calendar.ics\\n", "/home/u/Team calendar.ics"},
      {"a path and CR LF", "/home/u/a.pdf\\r\\n", "/home/u/a.pdf"},
      {"a line break in the name", "/home/u/line\\nbreak.ics\\n", "/home/u/line\nbreak.ics"},
      {"nothing", "\\n", std::nullopt},
      {"a NUL byte", "/tmp/a.ics\\000/etc/passwd\\n", std::nullopt, true},
      {"a relative path", "Documents/a.ics\\n", std::nullopt, true},
      {"longer than the system opens", "/" + long_name + "\\n", std::nullopt, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ZenityFileDialogs dialogs(script("printf '" + c.printed + "'"));
    const auto chosen = dialogs.choose_open_path("Import calendar", {"Calendar files", {"ics"}});
    ASSERT_EQ(!chosen, c.refused) << (chosen ? "" : chosen.error().message);
    if (!c.refused) {
      EXPECT_EQ(*chosen, c.chosen ? std::optional(std::filesystem::path(*c.chosen)) : std::nullopt);
    }
  }
}

// A dialog that prints without end is read to its end, so it is never left
// waiting on the pipe, but what it printed is not kept.
TEST_F(ChosenPathTest, AnEndlessAnswerIsRefusedWithoutKeepingIt) {
  ZenityFileDialogs dialogs(script("printf /; head -c 50000000 /dev/zero | tr '\\0' a"));
  const auto chosen = dialogs.choose_save_path("Export PDF", "a.pdf", {"PDF Documents", {"pdf"}});
  ASSERT_FALSE(chosen);
  EXPECT_NE(chosen.error().message.find("not a file path"), std::string::npos) << chosen.error().message;
  EXPECT_LT(chosen.error().message.size(), 1000u);
}

}  // namespace
}  // namespace qim_app_shared::file_dialog
