// Drawer and search panel geometry: sizes by window width and height, where
// a sliding panel sits part-way, and the conversion to window units.

#include <gtest/gtest.h>

#include "shell/drawers/drawer_layout.h"

namespace qim_app_shared::shell::drawers {
namespace {

TEST(DrawerLayout, SideDrawerWidthFollowsTheArea) {
  struct Case {
    float area, want;
  } cases[] = {{200, 200}, {319, 319}, {600, 320}, {762, 0.42f * 762}, {900, 0.42f * 900},
               {1000, 420}, {1600, 420}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.area);
    EXPECT_FLOAT_EQ(side_drawer_width(c.area), c.want);
  }
  for (float w = 762; w <= 1000; w += 1) EXPECT_FLOAT_EQ(side_drawer_width(w), 0.42f * w) << w;
}

TEST(DrawerLayout, InsetsShrinkTheAreaAndPlaceTheDrawers) {
  const DrawerArea area = DrawerArea::of({.width = 2000, .height = 1600, .scale = 2}, {.left = 10, .right = 30, .top = 20, .bottom = 40});
  EXPECT_FLOAT_EQ(area.width, 960);
  EXPECT_FLOAT_EQ(area.height, 740);
  const float w = 0.42f * 960;
  EXPECT_EQ(drawer_rect(area, ui_common::DrawerEdge::Left, 1.0f), (LogicalRect{10, 20, w, 740}));
  EXPECT_EQ(drawer_rect(area, ui_common::DrawerEdge::Left, 0.0f), (LogicalRect{10 - w, 20, w, 740}));   // slid out to the left
  EXPECT_EQ(drawer_rect(area, ui_common::DrawerEdge::Right, 0.0f), (LogicalRect{970, 20, w, 740}));      // slid out to the right
  const float h = end_drawer_height(740);
  EXPECT_FLOAT_EQ(h, 260);  // 0.34 of 740 is raised to the minimum
  EXPECT_EQ(drawer_rect(area, ui_common::DrawerEdge::Top, 0.5f), (LogicalRect{20, 20 + 0.5f * h, 960, h}));              // half below its open place
  EXPECT_EQ(drawer_rect(area, ui_common::DrawerEdge::Bottom, 0.5f), (LogicalRect{20, 760 - h - 0.5f * h, 960, h}));        // half above it
}

TEST(DrawerLayout, SearchPanelHeight) {
  EXPECT_FLOAT_EQ(search_list_height(8, 8), 360);      // 48*8 + 56 + 24 = 464, capped
  EXPECT_FLOAT_EQ(search_list_height(3, 3), 184);
  EXPECT_FLOAT_EQ(search_list_height(0, 0), 64);       // the "No results" message
  const DrawerArea area = DrawerArea::of({.width = 800, .height = 200, .scale = 1}, {});
  const float bar = app_bar_bottom({}, true);
  EXPECT_FLOAT_EQ(bar, 94);
  EXPECT_EQ(search_panel_rect(area, bar, 360, 1.0f), (LogicalRect{0, 94, 800, 106}));  // only the room below the bar
  EXPECT_EQ(search_panel_rect(area, bar, 64, 0.0f), (LogicalRect{0, 30, 800, 64}));    // hidden behind the bar
  EXPECT_EQ(search_backdrop_rect(area, bar), (LogicalRect{0, 94, 800, 106}));
}

TEST(DrawerLayout, WindowUnits) {
  const DrawerArea area = DrawerArea::of({.width = 800, .height = 400, .scale = 1}, {});
  const Rect r = root_rect({0, 0, 200, 400}, area);
  EXPECT_FLOAT_EQ(r.x, -0.75f);
  EXPECT_FLOAT_EQ(r.y, 0.0f);
  EXPECT_FLOAT_EQ(r.width, 0.5f);
  EXPECT_FLOAT_EQ(r.height, 2.0f);
  const Rect child = child_rect({0, 300, 200, 100}, {0, 0, 200, 400}, area);
  EXPECT_FLOAT_EQ(child.x, 0.0f);
  EXPECT_FLOAT_EQ(child.y, -0.75f);
}

}  // namespace
}  // namespace qim_app_shared::shell::drawers
