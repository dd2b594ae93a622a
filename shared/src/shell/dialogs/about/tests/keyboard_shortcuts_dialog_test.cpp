// The keyboard shortcuts' list the app menu opens: titled and worded in the
// user's language, a line for every shortcut of the table the keys act on,
// and closed by its Close or by Escape.

#include <sstream>

#include "shell/dialogs/about/app_menu_action.h"
#include "shell/dialogs/about/tests/about_fixture.h"
#include "vantrel_app/accessibility/accessible_tree.h"
#include "ui_common/shell_shared_state.h"

namespace qim_app_shared::shell::dialogs::about {
namespace {

using ui_common::HostCommand;
using ui_common::HostCommandKind;

class KeyboardShortcutsList : public testing::AboutFixture {
 protected:
  void open() {
    AppMenuAction a;
    a.app.shell = shell;
    a.overlay = overlay;
    a.kind = AppMenuKind::KeyboardShortcuts;
    app_menu_action(a);
    frame();
  }
  /// The lines the open dialog's message shows, in order.
  std::vector<std::string> shown_lines() {
    std::vector<std::string> out;
    if (overlay.runtime->entries.empty()) return out;
    std::vector<testing::vc::WidgetId> ids;
    testing::vc::controller_collect_subtree(*c, overlay.runtime->entries.back().root, ids);
    for (auto id : ids) {
      auto* t = testing::vc::controller_widget_as<qim::vantrel_widgets::vantrel_text::VantrelText>(*c, id);
      if (!t || t->text.find('\n') == std::string::npos) continue;
      std::istringstream in(t->text);
      for (std::string line; std::getline(in, line);) out.push_back(line);
    }
    return out;
  }
  /// What assistive technology is told the open dialog is called: the name
  /// of the dialog around its content; empty when nothing is read as one.
  std::string dialog_name() {
    namespace a11y = qim::vantrel_app::accessibility;
    for (auto id = a11y::accessible_at_or_above(*c, overlay.runtime->entries.back().root); id;
         id = a11y::accessible_parent(*c, *id)) {
      const auto node = a11y::accessible_node(*c, *id);
      if (node.role == qim::vantrel_widgets::AccessibleRole::Dialog) return node.name;
    }
    return {};
  }
  ui_common::ShellState shell = std::make_shared<ui_common::ShellStateCell>();
};

TEST_F(KeyboardShortcutsList, OpensFromTheMenuAndListsEveryShortcutInTheUsersLanguage) {
  struct Case {
    languages::Language language;
    std::string title;
    std::string close;
    std::vector<std::string> lines;
  };
  const Case cases[] = {
      {languages::Language::en, "Keyboard Shortcuts", "Close",
       {"Ctrl+N \u2013 Add Event", "Ctrl+T \u2013 Today", "Ctrl+F \u2013 Search", "Ctrl+1 \u2013 Year",
        "Ctrl+2 \u2013 Month", "Ctrl+3 \u2013 Day", "Ctrl+4 \u2013 Agenda"}},
      // German desktops name the Control key "Strg".
      {languages::Language::de, "Tastenkombinationen", "Schlie\u00dfen",
       {"Strg+N \u2013 Termin hinzuf\u00fcgen", "Strg+T \u2013 Heute", "Strg+F \u2013 Suchen", "Strg+1 \u2013 Jahr",
        "Strg+2 \u2013 Monat", "Strg+3 \u2013 Tag", "Strg+4 \u2013 Agenda"}},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(int(k.language));
    set_language(k.language);
    open();
    EXPECT_EQ(screens().back(), "keyboard_shortcuts");
    EXPECT_EQ(ui_common::host_command_take_all(*shell).size(), 1u) << "the drawer is closed behind the list";
    ASSERT_EQ(overlay.runtime->entries.size(), 1u);
    EXPECT_TRUE(shows(k.title));
    EXPECT_EQ(dialog_name(), k.title) << "read as a dialog named by its title";
    EXPECT_EQ(shown_lines(), k.lines);
    EXPECT_EQ(labels(), std::vector<std::string>{k.close});
    press(k.close);
    EXPECT_TRUE(overlay.runtime->entries.empty()) << "Close left the list open";
  }
}

TEST_F(KeyboardShortcutsList, EscapeClosesIt) {
  open();
  ASSERT_EQ(overlay.runtime->entries.size(), 1u);
  testing::rt::overlay_dismiss_top(overlay);
  frame();
  EXPECT_TRUE(overlay.runtime->entries.empty());
}

}  // namespace
}  // namespace qim_app_shared::shell::dialogs::about
