/*
 * Runs menu actions against a live overlay and checks what comes out in two places: the host
 * commands queued on the shared shell state, and the dialog found after a frame. A test that reads
 * labels() calls frame() after the action first. Reading the queue also empties it, so each
 * commands() check sees just what was queued since the one before.
 */
#include "shell/dialogs/about/app_menu_action.h"
#include "shell/dialogs/about/tests/about_fixture.h"
#include "ui_common/shell_shared_state.h"

namespace qim_app_shared::shell::dialogs::about {
namespace {

using ui_common::HostCommand;
using ui_common::HostCommandKind;

class AppMenu : public testing::AboutFixture {
 protected:
  // Page has a default so that entries which go nowhere can leave it out.
  AppMenuAction action(AppMenuKind kind, ui_common::PageKind page = ui_common::PageKind::CalendarAgenda) {
    AppMenuAction a;
    a.app.shell = shell;
    a.overlay = overlay;
    a.kind = kind;
    a.page = page;
    return a;
  }
  std::vector<HostCommand> commands() {
    auto queue = ui_common::host_command_take_all(*shell);
    return {queue.begin(), queue.end()};
  }
  ui_common::ShellState shell = std::make_shared<ui_common::ShellStateCell>();
};

TEST_F(AppMenu, APageEntryGoesThereThenClosesTheDrawer) {
  app_menu_action(action(AppMenuKind::GoToPage, ui_common::PageKind::CalendarMonth));
  EXPECT_EQ(commands(), (std::vector<HostCommand>{{.kind = HostCommandKind::GoToPage, .argument = ui_common::PageKind::CalendarMonth},
                                                   {.kind = HostCommandKind::CloseDrawer}}));
}

TEST_F(AppMenu, DocumentEntriesRecordTheirScreenCloseTheDrawerAndOpenTheirDialog) {
  struct Case {
    AppMenuKind kind;
    const char* screen;
    std::vector<std::string> buttons;
  };
  const Case cases[] = {{AppMenuKind::Terms, "terms", {"Close"}},
                        {AppMenuKind::Privacy, "privacy", {"Close"}},
                        {AppMenuKind::About, "about", {"Licences", "Feedback", "Close"}}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.screen);
    app_menu_action(action(c.kind));
    frame();
    EXPECT_EQ(screens().back(), c.screen);
    EXPECT_EQ(commands(), std::vector<HostCommand>{{.kind = HostCommandKind::CloseDrawer}});
    EXPECT_EQ(labels(), c.buttons);
    // Close this case's dialog and build a frame, so the next case does not start with it still
    // open.
    testing::rt::overlay_close(overlay, overlay.runtime->entries.back().id);
    frame();
  }
}

TEST_F(AppMenu, TheLanguageMenuListsEveryLanguageUnderItsOwnNameMarkingTheCurrentOne) {
  set_language(languages::Language::de);
  app_menu_action(action(AppMenuKind::LanguageMenu));
  frame();
  const auto shown = labels();
  // ASSERT, not EXPECT: with a shorter list the indexing below would read past its end.
  ASSERT_EQ(shown.size(), 24u);
  EXPECT_EQ(shown[0], "( ) English");
  EXPECT_EQ(shown[10], "(o) Deutsch");
  // rfind with position 0 can match at the very start alone, which makes it a prefix test.
  const auto marked = std::count_if(shown.begin(), shown.end(), [](const std::string& l) { return l.rfind("(o) ", 0) == 0; });
  EXPECT_EQ(marked, 1);
  EXPECT_TRUE(commands().empty());  // the drawer stays open
  press("( ) Français");
  EXPECT_EQ(commands(), (std::vector<HostCommand>{{.kind = HostCommandKind::SetLanguage, .argument = languages::Language::fr}}));
}

TEST_F(AppMenu, ATwoWayQuestionRunsTheChosenActionAndAnEmptyChoiceNothing) {
  AppMenuAction ask = action(AppMenuKind::TwoChoices);
  ask.title = "Leave?";
  ask.message = "Go to the calendar?";
  ask.choices = {MenuChoice{"Go", AppMenuKind::GoToPage, ui_common::PageKind::CalendarMonth},
                 MenuChoice{"Stay", AppMenuKind::Nothing}};
  app_menu_action(ask);
  frame();
  // Asking the question already closes the drawer, before an answer is given.
  EXPECT_EQ(commands(), std::vector<HostCommand>{{.kind = HostCommandKind::CloseDrawer}});
  EXPECT_EQ(labels(), (std::vector<std::string>{"Go", "Stay"}));
  press("Stay");
  EXPECT_TRUE(overlay.runtime->entries.empty());
  EXPECT_TRUE(commands().empty());

  app_menu_action(ask);
  frame();
  // Throw away the CloseDrawer queued by reopening the question. The last check then sees "Go"
  // alone, which queues the page and its own CloseDrawer, just as a direct page entry does.
  commands();
  press("Go");
  EXPECT_EQ(commands(), (std::vector<HostCommand>{{.kind = HostCommandKind::GoToPage, .argument = ui_common::PageKind::CalendarMonth},
                                                   {.kind = HostCommandKind::CloseDrawer}}));
}

}  // namespace
}  // namespace qim_app_shared::shell::dialogs::about
