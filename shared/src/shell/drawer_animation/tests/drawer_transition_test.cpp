// Drawer transitions: the menu toggle, the log line that traces each one,
// and the search panel closing from wherever it was.

#include <gtest/gtest.h>

#include "shell/drawer_animation/drawer_animation.h"

namespace qim_app_shared::shell::pages {

using ui_common::Instant;
using ui_common::ShellSharedState;
using ui_common::ShellStateCell;

namespace {

constexpr auto kLeft = DrawerEdge::Left;
constexpr auto kRight = DrawerEdge::Right;
constexpr auto kMenu = DrawerContent::AppMenu;
constexpr auto kCalendars = DrawerContent::Calendars;

// The drawer is already fully out on the right, so the switch to the menu has no distance to slide
// and happens at once despite `animate` being true.
TEST(DrawerTransition, MenuReplacesAnOpenCalendarDrawerAtOnceAndLogsTheSwitch) {
  ShellSharedState s;
  DrawerAnimation::set_open(s, kRight, kCalendars, false, Instant{});
  const DrawerLogState before = DrawerLogState::of(s);
  toggle_app_menu(s, true, Instant{});
  EXPECT_EQ(s.drawer.progress, 1.0f);
  EXPECT_FALSE(s.drawer.animation.running());
  EXPECT_EQ(s.drawer_panel, kLeft);
  EXPECT_EQ(s.drawer_mode, kMenu);
  // The sequence number is passed in, so the expected text does not depend on how many transitions
  // were logged earlier in the process.
  EXPECT_EQ(drawer_transition_line(7, true, before, DrawerLogState::of(s)),
            "shell drawer transition: seq=7 animate=true open true->true target_open true->true "
            "progress 1.000->1.000 animation_active false->false edge Right->Left content Calendars->AppMenu");

  toggle_app_menu(s, false, Instant{});  // the same menu targeted open: the toggle closes it
  EXPECT_FALSE(s.drawer.open_target || s.drawer.present);
  EXPECT_EQ(s.drawer_panel, kLeft);  // closing keeps edge and content
  EXPECT_EQ(s.drawer_mode, kMenu);
}

// Each panel keeps its own start value: the search panel goes from 0.5 to 0 while the drawer goes
// from 0.25 to 1.
TEST(DrawerTransition, OpeningStartsBothSlidesFromTheirOwnProgress) {
  const Instant t0{};
  ShellSharedState s;
  s.search_panel = {.progress = 0.5f, .present = true, .open_target = true};
  s.drawer.progress = 0.25f;
  DrawerAnimation::set_open(s, kRight, kCalendars, true, t0);
  ASSERT_TRUE(s.search_panel.animation.running());
  EXPECT_EQ(s.search_panel.animation.start_value, 0.5f);
  EXPECT_EQ(s.search_panel.animation.target, 0.0f);
  // Still present, because only the last step of a closing slide removes a panel.
  EXPECT_TRUE(s.search_panel.present);
  EXPECT_EQ(s.drawer.animation.start_value, 0.25f);
  EXPECT_EQ(s.drawer.animation.target, 1.0f);
}

TEST(DrawerTransition, SharedCloseOfSearchPanel) {
  ShellStateCell cell;
  // Each access locks the cell for one statement only, so the lock is free when the shared close
  // takes it.
  DrawerAnimation::open(cell.lock()->search_panel, false, Instant{});
  EXPECT_EQ(cell.lock()->search_panel.progress, 1.0f);
  close_search_panel_shared(cell, false, Instant{});
  // Without animation the panel is gone as soon as the call returns; no step is needed.
  EXPECT_FALSE(cell.lock()->search_panel.present);
  EXPECT_EQ(cell.lock()->search_panel.progress, 0.0f);
}

}  // namespace
}  // namespace qim_app_shared::shell::pages
