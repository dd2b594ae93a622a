#include "vantrel_widgets/vantrelTextSelectionMenu/menu_placement.h"

#include <gtest/gtest.h>

namespace qim::vantrel_widgets::vantrel_text_selection_menu {
namespace {

// 800 × 600 logical px: one window unit is 400 px across and 300 px down.
const MenuViewport kViewport{800.0f, 600.0f, 1.0f};
const std::array<float, 3> kWidths{80.0f, 70.0f, 100.0f};

// A selection 20 px high whose top edge is `top_px` below the window's top.
SelectionInfo selection_at(float top_px) {
  SelectionInfo info;
  const float cy = 1.0f - (top_px + 10.0f) / 300.0f;
  info.rects = {Rect{0.0f, cy, 0.25f, 20.0f / 300.0f}};
  info.bounds = info.rects.front();
  info.anchor_box = Rect{-0.125f, cy, 0.005f, 20.0f / 300.0f};
  info.focus_box = Rect{0.125f, cy, 0.005f, 20.0f / 300.0f};
  return info;
}

TEST(MenuPlacement, AboveWhenItFitsElseTenPixelsBelow) {
  struct Case {
    float top_px;
    bool above;
  } cases[] = {{300.0f, true}, {20.0f, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.top_px);
    const auto info = selection_at(c.top_px);
    const auto p = text_selection_menu_place(info, *selection_anchor_rect(info), kWidths, kViewport);
    const float sel_top = -300.0f + c.top_px, sel_bottom = sel_top + 20.0f;
    EXPECT_EQ(p.menu.width, 250.0f);
    EXPECT_EQ(p.menu.height, 48.0f);
    if (c.above) {
      EXPECT_NEAR(p.menu.y + 24.0f, sel_top - 10.0f, 1e-3);
      EXPECT_EQ(p.end_side, KnobSide::Below);
    } else {
      EXPECT_NEAR(p.menu.y - 24.0f, sel_bottom + 10.0f, 1e-3);
      EXPECT_EQ(p.end_side, KnobSide::Above);  // not over the toolbar
    }
    ASSERT_TRUE(p.start_point);
    EXPECT_EQ((*p.start_point)[0], -0.125f);
  }
}

TEST(MenuPlacement, StaysInsideTheInsets) {
  MenuViewport vp = kViewport;
  vp.inset_right = 100.0f;
  SelectionInfo info = selection_at(300.0f);
  info.bounds = Rect{0.95f, info.bounds->y, 0.02f, info.bounds->height};
  const auto p = text_selection_menu_place(info, *info.bounds, kWidths, vp);
  EXPECT_NEAR(p.menu.x + p.menu.width / 2, 400.0f - 100.0f - 8.0f, 1e-3);
}

TEST(MenuPlacement, AnchorFallsBackToTheCaret) {
  SelectionInfo info;
  EXPECT_FALSE(selection_anchor_rect(info));
  info.caret_box = Rect{0.0f, 0.0f, 0.005f, 0.1f};
  EXPECT_EQ(selection_anchor_rect(info), info.caret_box);
}

}  // namespace
}  // namespace qim::vantrel_widgets::vantrel_text_selection_menu
