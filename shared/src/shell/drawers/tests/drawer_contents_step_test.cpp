// When the drawer's content is synchronised: never for a closed drawer, on
// the first frame of an opening one, and after a resize only for the app
// menu, whose rows depend on the window's size.

#include <gtest/gtest.h>

#include "shell/drawers/drawer_contents_step.h"
#include "shell/drawer_animation/drawer_animation.h"
#include "vantrel_controller/controller_table.h"
#include "vantrel_controller/vantrel_controller.h"
#include "vantrel_controller/viewport.h"
#include "vantrel_widgets/vantrelButton/vantrel_button.h"

namespace qim_app_shared::shell::drawers {
namespace {

namespace ctl = qim::vantrel_controller;
using pages::DrawerContent;

// Runs the content step on a real controller with counting model callbacks, so a test can tell
// that a model was not built as well as what was mounted.
class DrawerContentsStepTest : public ::testing::Test {
 protected:
  void SetUp() override {
    d = build_drawers(*c, {.shell = shell, .viewport = c->viewport});
    contents.app_menu_model = [this] {
      ++app_models;
      return build_app_menu_model({.signed_in = true});
    };
    // Hands out the fixture's rows as they stand at each call, so a test changes the next model by
    // editing calendar_rows.
    contents.calendar_model = [this] {
      ++calendar_models;
      return calendar_rows;
    };
    contents.app_menu.shell = shell;
  }
  // The state is copied under the lock, which is released at the end of that statement; the step
  // then works on the copy with the lock free.
  void step(bool refresh = false) {
    const ui_common::ShellSharedState copy = *shell->lock();
    drawer_contents_step(*c, d, contents, copy, {}, refresh);
  }
  void open(DrawerContent content, bool animate) {
    const auto edge = content == DrawerContent::Calendars ? pages::DrawerEdge::Right : pages::DrawerEdge::Left;
    pages::DrawerAnimation::set_open(*shell->lock(), edge, content, animate, ui_common::Instant{});
  }
  // A drawer that has no window yet reads as having no rows, so the tests need no separate check
  // for it.
  std::vector<WidgetId> mounted(const DrawerStateRef& s) { return s->window ? s->window->mounted_items : std::vector<WidgetId>{}; }
  // Addresses serve only as identities here and are not dereferenced: an equal list from two calls
  // shows that the same widget objects stayed, which equal ids or texts would not.
  std::vector<const void*> widgets(const DrawerStateRef& s) {
    std::vector<const void*> out;
    for (WidgetId id : mounted(s)) out.push_back(ctl::controller_widget(*c, id));
    return out;
  }

  std::unique_ptr<ctl::VantrelController> c = ctl::controller_new({.width = 900, .height = 800, .scale = 1});
  ui_common::ShellState shell = std::make_shared<ui_common::ShellStateCell>();
  DrawersContainer d;
  DrawerContents contents;
  ui_common::EventSearch search = ui_common::event_search_state_new();
  std::vector<CalendarDrawerRow> calendar_rows{{.title = "Your calendars", .in_own_section = true, .kind = CalendarDrawerRowKind::SectionHeader},
                                               {.title = "Other calendars", .kind = CalendarDrawerRowKind::OtherCalendarsHeader}};
  int app_models = 0, calendar_models = 0;
};

TEST_F(DrawerContentsStepTest, ClosedDrawerBuildsNoModel) {
  // Even with refresh set, a closed drawer must leave both counters at 0.
  step(true);
  EXPECT_EQ(app_models + calendar_models, 0);
  EXPECT_TRUE(mounted(d.app_menu_runtime).empty());
}

TEST_F(DrawerContentsStepTest, ResizeResynchronisesTheAppMenuOnly) {
  open(DrawerContent::AppMenu, false);
  step();
  ASSERT_FALSE(mounted(d.app_menu_runtime).empty());
  EXPECT_EQ(d.app_menu_runtime->laid_out_viewport, c->viewport);
  // Narrows the window from 900 to 700 while the menu is open; the viewport recorded in its
  // runtime has to follow in the very next step.
  ctl::controller_set_viewport(*c, {.width = 700, .height = 800, .scale = 1});
  step();
  EXPECT_EQ(d.app_menu_runtime->laid_out_viewport, c->viewport);

  open(DrawerContent::Calendars, false);
  step();
  const auto before = widgets(d.calendar_drawer_runtime);
  ASSERT_EQ(before.size(), 2u);
  step();  // nothing changed: the rows are not rebuilt
  EXPECT_EQ(widgets(d.calendar_drawer_runtime), before);
  // Here the width goes from 900-style resizing to a new 1000 with the rows unchanged, so the two
  // widgets must be the same objects as before.
  ctl::controller_set_viewport(*c, {.width = 1000, .height = 800, .scale = 1});
  step();
  EXPECT_EQ(widgets(d.calendar_drawer_runtime), before);
  // A changed model, unlike a resize, does reach the mounted rows without the refresh flag: two
  // rows become three.
  calendar_rows.push_back({.title = "Team", .kind = CalendarDrawerRowKind::Message});
  step();
  EXPECT_EQ(mounted(d.calendar_drawer_runtime).size(), 3u);
}

TEST_F(DrawerContentsStepTest, AddButtonAsksForAttentionOnlyWhileTheCalendarDrawerShows) {
  contents.no_calendars = true;
  open(DrawerContent::Calendars, false);
  step();
  ASSERT_TRUE(d.calendar_drawer_runtime->add_button.has_value());
  // The id is copied out before the drawer closes, so both checks look at the same button.
  const WidgetId add = *d.calendar_drawer_runtime->add_button;
  EXPECT_TRUE(ctl::controller_widget_as<qim::vantrel_widgets::vantrel_button::VantrelButton>(*c, add)->attention);
  pages::close_drawer(*shell->lock(), false, {});
  const ui_common::ShellSharedState copy = *shell->lock();
  // Clearing the button's attention is the container sync's part, so this test calls it directly
  // and not the content step.
  drawers_container_sync(*c, d, {.shell = copy, .search = search, .viewport = c->viewport});
  EXPECT_FALSE(ctl::controller_widget_as<qim::vantrel_widgets::vantrel_button::VantrelButton>(*c, add)->attention);
}

}  // namespace
}  // namespace qim_app_shared::shell::drawers
