// The app menu in a real controller: rows for each sign-in state, widgets
// kept while nothing they show changed, and what choosing an entry queues.

#include <gtest/gtest.h>

#include "shell/drawers/app_menu_sync.h"
#include "vantrel_controller/controller_table.h"
#include "vantrel_controller/vantrel_controller.h"
#include "vantrel_widgets/vantrelButton/vantrel_button.h"
#include "vantrel_widgets/vantrelLabel/vantrel_label.h"
#include "vantrel_overlay/dropdown/vantrel_dropdown.h"
#include "vantrel_widgets/vantrelListView/vantrel_list_view.h"

namespace qim_app_shared::shell::drawers {
namespace {

namespace ctl = qim::vantrel_controller;
using ui_common::HostCommandKind;
using qim::vantrel_widgets::vantrel_button::VantrelButton;

// The drawer state and the caches live as long as the fixture, so a second sync in one test is
// compared with what the first one mounted. That is how the tests tell kept widgets from rebuilt
// ones.
class AppMenuSyncTest : public ::testing::Test {
 protected:
  void SetUp() override {
    list = ctl::controller_insert_widget(*c, std::nullopt, {0, 0, 1, 2}, {},
                                         std::make_unique<qim::vantrel_widgets::vantrel_list_view::VantrelListView>());
    // Both names share one cell, so commands queued by the rows' callbacks can be read back
    // through shell.
    ctx.shell = shell;
  }
  // The language goes to the entry context as well as to the model, so the two agree in each sync.
  // It stays in ctx afterwards.
  void sync(bool signed_in, languages::Language language = languages::Language::en) {
    ctx.language = language;
    sync_app_menu_drawer(*c, build_app_menu_model({.signed_in = signed_in, .language = language}), {}, ctx, state, caches,
                         list, {});
  }
  // Reads the window without a check, so a sync must have run first.
  std::vector<WidgetId> rows() { return state.window->mounted_items; }
  // The addresses serve only for identity checks: an equal address in the same row means the
  // widget was kept.
  std::vector<const void*> widgets() {
    std::vector<const void*> out;
    for (WidgetId id : rows()) out.push_back(ctl::controller_widget(*c, id));
    return out;
  }
  // Gives null when the row holds a widget of another type, and throws when there is no such row.
  template <class T>
  T* row_widget(std::size_t row) { return ctl::controller_widget_as<T>(*c, rows().at(row)); }

  std::unique_ptr<ctl::VantrelController> c = ctl::controller_new({.width = 800, .height = 1200, .scale = 1});
  ui_common::ShellState shell = std::make_shared<ui_common::ShellStateCell>();
  WidgetId list = 0;
  DrawerState state;
  AppMenuCaches caches;
  AppMenuEntryContext ctx;
};

TEST_F(AppMenuSyncTest, SigningInRebuildsTheListAndAddsTheProfileButton) {
  sync(false);
  EXPECT_EQ(state.item_count, 7u);
  EXPECT_FALSE(state.header_button.has_value());
  // A copy of the ids, since the next sync replaces the mounted list.
  const auto before = rows();
  sync(true);
  EXPECT_EQ(state.item_count, 15u);
  ASSERT_EQ(rows().size(), 15u);
  // Going from 7 rows to 15 drops every old row, even those whose entry is in both menus, and no
  // old id is given to a new row.
  for (WidgetId id : before) EXPECT_EQ(ctl::controller_entry(*c, id), nullptr);
  ASSERT_TRUE(state.header_button.has_value());
  // The profile button is not a row of its own: it is recorded apart from the mounted rows, with
  // the header's row beside it.
  EXPECT_EQ(state.header_button->row, rows()[0]);
  EXPECT_NE(ctl::controller_widget_as<VantrelButton>(*c, state.header_button->button), nullptr);
}

TEST_F(AppMenuSyncTest, UnchangedModelKeepsEveryWidgetAndALanguageChangeReplacesOnlyChangedRows) {
  sync(true);
  const auto first = widgets();
  const WidgetId profile = state.header_button->button;
  const void* profile_widget = ctl::controller_widget(*c, profile);
  sync(true);
  // The model is built afresh for the second sync, so rows are kept because their contents are
  // equal, not because it is the same object.
  EXPECT_EQ(widgets(), first);

  sync(true, languages::Language::fr);
  const auto french = widgets();
  EXPECT_EQ(french[0], first[0]);  // the header shows no translated text
  EXPECT_NE(french[1], first[1]);  // "Calendrier"
  EXPECT_EQ(ctl::controller_widget(*c, profile), profile_widget);  // only its label changed
  // Compared with the English text rather than a French one, so a reworded translation does not
  // break the test.
  EXPECT_NE(ctl::controller_widget_as<VantrelButton>(*c, profile)->label, "My Profile");
}

TEST_F(AppMenuSyncTest, ChoosingAPageQueuesTheGoThenTheClose) {
  sync(true);
  // Rows: header, Calendar, Wellbeing, Contacts, Reminders, ...
  row_widget<VantrelButton>(4)->on_tap({});
  // My Profile has no row, which puts Reminders at row 4 behind the header. Taking the commands
  // also empties the queue.
  const auto commands = ui_common::host_command_take_all(*shell);
  ASSERT_EQ(commands.size(), 2u);
  EXPECT_EQ(commands[0], (ui_common::HostCommand{.kind = HostCommandKind::GoToPage,
                                             .argument = ui_common::PageKind::Reminders}));
  EXPECT_EQ(commands[1].kind, HostCommandKind::CloseDrawer);
}

TEST_F(AppMenuSyncTest, TheHeadersPictureAndNameOpenTheProfileWhileSignedIn) {
  // Points of the header: the picture's centre (52 px down), the name's line
  // (122 px), and the card's foot below the texts (170 px).
  const auto tap_header = [&](float down_px) {
    auto* header = row_widget<DrawerProfileHeaderWidget>(0);
    if (!header) return false;
    // The local rectangle's y grows upwards, so a distance down from the top is turned from pixels
    // into units and subtracted from max_y. The x of 0 is the middle of the header.
    const auto local = ctl::controller_entry(*c, rows()[0])->local_rect();
    return header->tap(0.0f, local.max_y() - c->viewport.px_to_units_y(down_px), local, c->viewport);
  };
  const auto opened_profile = [&] {
    const auto commands = ui_common::host_command_take_all(*shell);
    // The count is checked first, so the two commands are read only when both are there.
    return commands.size() == 2 &&
           commands[0] == (ui_common::HostCommand{.kind = HostCommandKind::GoToPage,
                                                 .argument = ui_common::PageKind::Profile}) &&
           commands[1].kind == HostCommandKind::CloseDrawer;
  };
  sync(false);
  EXPECT_FALSE(tap_header(52));
  EXPECT_TRUE(ui_common::host_command_take_all(*shell).empty());
  ctx.language = languages::Language::en;
  // Called directly because the sync helper passes an empty header view, and the name's line can
  // only be tapped when there is a name.
  sync_app_menu_drawer(*c, build_app_menu_model({.signed_in = true, .language = ctx.language}),
                       {.display_name = "Dana Demo", .handle = "dana.demo"}, ctx, state, caches, list, {});
  EXPECT_TRUE(tap_header(52));
  // Each check empties the queue, so the next tap starts from nothing and must queue both commands
  // itself.
  EXPECT_TRUE(opened_profile());
  EXPECT_TRUE(tap_header(122));
  EXPECT_TRUE(opened_profile());
  // This point is still inside the header, so a refused tap shows that the card itself opens
  // nothing.
  EXPECT_FALSE(tap_header(170));
  EXPECT_TRUE(ui_common::host_command_take_all(*shell).empty());
}

TEST_F(AppMenuSyncTest, ChoosingAThemeQueuesItAndLeavesTheDrawerOpen) {
  sync(false);
  // Signed out, the theme is entry 1 of the model, and the header in front makes it row 2.
  auto* theme = row_widget<qim::vantrel_widgets::vantrel_dropdown::VantrelDropdown>(2);
  ASSERT_NE(theme, nullptr);
  EXPECT_EQ(*theme->selected, 0);  // Classic Light, the starting theme
  // The option chosen is the one already selected, and it is still queued. The single command also
  // shows that no close follows, unlike a page entry.
  theme->on_change->callback({.option = theme->options[0], .index = 0});
  const auto commands = ui_common::host_command_take_all(*shell);
  ASSERT_EQ(commands.size(), 1u);
  EXPECT_EQ(commands[0], (ui_common::HostCommand{.kind = HostCommandKind::SetTheme,
                                             .argument = local_settings::ThemeChoice::classic_light}));
}

TEST(ThemeMenuWidth, ClampedToItsRange) { EXPECT_EQ(theme_menu_width(languages::Language::en), 172.0f); }

// Terms, Privacy, About and, signed in, the keyboard shortcuts read as one
// group of links: one text size, each line whole inside its row.
TEST_F(AppMenuSyncTest, TheDocumentLinksShareOneTextSizeThatTheirRowsHold) {
  // Both passes run on the same fixture, so the signed-in pass starts from the drawer the
  // signed-out pass left mounted.
  for (const bool signed_in : {false, true}) {
    SCOPED_TRACE(signed_in ? "signed in" : "signed out");
    sync(signed_in);
    std::vector<std::pair<qim::vantrel_widgets::vantrel_label::VantrelLabel*, float>> links;
    for (WidgetId id : rows()) {
      auto* label = ctl::controller_widget_as<qim::vantrel_widgets::vantrel_label::VantrelLabel>(*c, id);
      // The header, the buttons and the choosers are not labels and drop out here, which leaves
      // the document links.
      if (!label) continue;
      const auto* entry = ctl::controller_entry(*c, id);
      // The row's height is read from its maximum height on the next line, so the test must stop
      // here if none is set.
      ASSERT_TRUE(entry->layout_props.max_height);
      links.emplace_back(label, *entry->layout_props.max_height);
    }
    ASSERT_EQ(links.size(), signed_in ? 4u : 3u);
    for (const auto& [label, row] : links) {
      SCOPED_TRACE(label->text);
      // Each link is measured against the first one, which makes them all equal to each other.
      EXPECT_EQ(label->font_size, links[0].first->font_size);
      EXPECT_EQ(label->line_height, links[0].first->line_height);
      // The line may fill the row exactly but not exceed it, and the letters must be smaller than
      // their line.
      EXPECT_LE(label->line_height, row);
      EXPECT_LT(label->font_size, label->line_height);
    }
  }
}

}  // namespace
}  // namespace qim_app_shared::shell::drawers
