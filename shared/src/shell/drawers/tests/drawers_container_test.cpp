// The drawers' widgets in a real controller: taps queue exactly what they
// should, and synchronisation shows, hides and routes input as the panels
// move.

#include <gtest/gtest.h>

#include "shell/drawers/drawers_container.h"
#include "shell/drawer_animation/drawer_animation.h"
#include "vantrel_controller/controller_table.h"
#include "vantrel_controller/layout.h"
#include "vantrel_controller/pointer.h"
#include "vantrel_controller/vantrel_controller.h"
#include "vantrel_widgets/vantrelLabel/vantrel_label.h"

namespace qim_app_shared::shell::drawers {
namespace {

namespace ctl = qim::vantrel_controller;
using ui_common::HostCommandKind;

// Drives the built drawers as a frame would: a test changes the shell state, calls sync(), then
// reads visibility and hit modes or clicks and looks at the queued commands.
class DrawersContainerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    d = build_drawers(*c, {.shell = shell, .viewport = viewport});
    sync();
  }
  // Layout is brought up to date after the sync, because click() hits widgets where they were last
  // laid out; without it a tap could land on the previous frame's rectangles.
  void sync() {
    const ui_common::ShellSharedState copy = *shell->lock();
    drawers_container_sync(*c, d, {.shell = copy, .search = search, .viewport = viewport, .signed_in = true});
    ctl::controller_ensure_layout(*c);
  }
  // Press and release as the runtime routes them: an unconsumed release becomes a tap.
  void click(ctl::Point p) {
    ctl::controller_pointer_down(*c, p, false);
    if (!ctl::controller_pointer_up(*c, p, false)) ctl::controller_dispatch_tap(*c, p);
  }
  bool visible(WidgetId id) { return ctl::controller_entry(*c, id)->visible; }
  // The tests below read 2 on an open drawer that takes input and 0 on one that is closing.
  std::uint8_t hit_mode(WidgetId id) { return ctl::controller_entry(*c, id)->layout_props.hit_mode; }

  // Must stay declared before the controller, whose initialiser reads it: members are initialised
  // in the order of declaration.
  const LayoutContext viewport{.width = 900, .height = 700, .scale = 1};
  std::unique_ptr<ctl::VantrelController> c = ctl::controller_new(viewport);
  ui_common::ShellState shell = std::make_shared<ui_common::ShellStateCell>();
  ui_common::EventSearch search = ui_common::event_search_state_new();
  DrawersContainer d;
};

TEST_F(DrawersContainerTest, ClosedDrawerHidesEverything) {
  EXPECT_FALSE(visible(d.scrim));
  EXPECT_FALSE(visible(d.drawer));
  EXPECT_FALSE(visible(d.search_panel));
  EXPECT_FALSE(visible(d.search_backdrop));
}

TEST_F(DrawersContainerTest, OneScrimTapQueuesOneCloseWhileTheDrawerOpens) {
  pages::DrawerAnimation::set_open(*shell->lock(), pages::DrawerEdge::Left, pages::DrawerContent::AppMenu, true,
                                   ui_common::Instant{});
  // Progress is set by hand, so the part-way position does not depend on a clock.
  shell->lock()->drawer.progress = 0.3f;  // part-way in
  sync();
  ASSERT_TRUE(visible(d.scrim));
  // Points run from -1 to 1 across the window: 0.9 is (0.9 + 1) / 2 * 900 = 855 px, while the left
  // drawer is at most 0.42 * 900 = 378 px wide.
  click({0.9f, 0.0f});  // right of the left drawer: the scrim
  const auto commands = ui_common::host_command_take_all(*shell);
  // Exactly one: a press handled both on release and again as a dispatched tap would queue two
  // closes.
  ASSERT_EQ(commands.size(), 1u);
  EXPECT_EQ(commands[0].kind, HostCommandKind::CloseDrawer);
}

TEST_F(DrawersContainerTest, ClosingDrawerStaysVisibleButTakesNoInput) {
  pages::DrawerAnimation::set_open(*shell->lock(), pages::DrawerEdge::Left, pages::DrawerContent::AppMenu, false,
                                   ui_common::Instant{});
  sync();
  EXPECT_EQ(hit_mode(d.scrim), 2);
  EXPECT_EQ(hit_mode(d.drawer), 2);
  // The close is animated, so the drawer is still part-way in at 0.5 when the next sync runs. Its
  // target is already closed, and that, not its progress, is what turns input off.
  pages::close_drawer(*shell->lock(), true, ui_common::Instant{});
  shell->lock()->drawer.progress = 0.5f;
  sync();
  EXPECT_TRUE(visible(d.scrim));
  EXPECT_TRUE(visible(d.drawer));
  EXPECT_EQ(hit_mode(d.scrim), 0);
  EXPECT_EQ(hit_mode(d.drawer), 0);
  // The scrim fades with the drawer: progress 0.5 gives opacity 0.5.
  EXPECT_FLOAT_EQ(ctl::controller_entry(*c, d.scrim)->opacity, 0.5f);
  // The same point that closes an opening drawer in the test above must now queue nothing, or a
  // second tap during the slide would ask for another close.
  click({0.9f, 0.0f});
  EXPECT_TRUE(ui_common::host_command_take_all(*shell).empty());
}

TEST_F(DrawersContainerTest, ListsFollowTheDrawerContent) {
  pages::DrawerAnimation::set_open(*shell->lock(), pages::DrawerEdge::Right, pages::DrawerContent::Calendars, false, {});
  sync();
  EXPECT_TRUE(visible(d.calendar_drawer_list));
  EXPECT_FALSE(visible(d.app_menu_list));
  EXPECT_FALSE(visible(d.feedback_button));  // offered in the app menu only
  // Toggled while the calendars still show: the drawer changes its content to the app menu and
  // does not merely close, so the two lists swap visibility in one sync.
  pages::toggle_app_menu(*shell->lock(), false, {});
  sync();
  EXPECT_FALSE(visible(d.calendar_drawer_list));
  EXPECT_TRUE(visible(d.app_menu_list));
  EXPECT_TRUE(visible(d.feedback_button));
}

TEST_F(DrawersContainerTest, FailedSearchShowsItsErrorInsteadOfNoResults) {
  {
    // The inner scope drops this lock before sync(), which is given the same search state to read.
    auto s = search.state->lock();
    s->results_ready = true;
    s->status_text = "The calendar service could not be reached.";
  }
  pages::DrawerAnimation::open(shell->lock()->search_panel, false, {});
  sync();
  EXPECT_TRUE(visible(d.search_panel));
  ASSERT_TRUE(visible(d.search_empty_label));
  // The pointer is kept across the second sync below, so this test also relies on the label being
  // updated in place and not replaced.
  auto* label = ctl::controller_widget_as<qim::vantrel_widgets::vantrel_label::VantrelLabel>(*c, d.search_empty_label);
  EXPECT_EQ(label->text, "The calendar service could not be reached.");

  // Results are still marked ready and there are still none; with the error text gone, the label
  // falls back to its usual message.
  search.state->lock()->status_text.reset();
  sync();
  EXPECT_EQ(label->text, "No results");
}

TEST_F(DrawersContainerTest, BackdropTapClosesTheSearchPanel) {
  pages::DrawerAnimation::open(shell->lock()->search_panel, false, {});
  sync();
  // At -0.9 the point is (1 + 0.9) / 2 * 700 = 665 px down the window. The backdrop closes the
  // panel directly in the shell state, so no host command is expected.
  click({0.0f, -0.9f});  // well below the app bar and the panel
  EXPECT_FALSE(shell->lock()->search_panel.open_target);
  EXPECT_TRUE(ui_common::host_command_take_all(*shell).empty());
}

TEST(DrawersResults, RowTapClosesThePanelAndShowsTheEvent) {
  auto c = ctl::controller_new({.width = 900, .height = 700, .scale = 1});
  auto shell = std::make_shared<ui_common::ShellStateCell>();
  // Both are filled by the mount callback while build_drawers runs, so they have to exist before
  // that call.
  std::function<void(const std::string&)> tap;
  std::optional<WidgetId> parent;
  const DrawersContainer d = build_drawers(
      *c, {.shell = shell,
           .viewport = c->viewport,
           .mount_results_list = [&](ctl::VantrelController& ctl, WidgetId panel, auto on_tap) -> std::optional<WidgetId> {
             parent = panel;
             tap = std::move(on_tap);
             // A plain label stands for the list: the container needs only the id of some widget
             // mounted in the panel, and the test calls the saved tap handler itself.
             return ctl::controller_insert_widget(ctl, panel, {}, {},
                                                  std::make_unique<qim::vantrel_widgets::vantrel_label::VantrelLabel>());
           }});
  ASSERT_TRUE(d.search_results_list.has_value());
  EXPECT_EQ(parent, d.search_panel);
  // Opened first so that the closed target checked below can only come from the row tap.
  pages::DrawerAnimation::open(shell->lock()->search_panel, false, {});
  // One tap has two effects: the panel's target changes at once in the shell state, while showing
  // the event goes through the queue with the row's id as its text.
  tap("event-7");
  EXPECT_FALSE(shell->lock()->search_panel.open_target);
  const auto commands = ui_common::host_command_take_all(*shell);
  ASSERT_EQ(commands.size(), 1u);
  EXPECT_EQ(commands[0], (ui_common::HostCommand{.kind = HostCommandKind::ShowEventDetail, .text = "event-7"}));
}

}  // namespace
}  // namespace qim_app_shared::shell::drawers
