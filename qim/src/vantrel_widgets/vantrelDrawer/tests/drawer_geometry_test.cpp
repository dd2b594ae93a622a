#include <gtest/gtest.h>

#include "vantrel_widgets/painting/painters.h"
#include "vantrel_widgets/vantrelDrawer/drawer_geometry.h"

namespace qim::vantrel_widgets::vantrel_drawer {
namespace {

// 1000 x 800 logical px at scale 1.
const LayoutContext kCtx{1000.0f, 800.0f, 1.0f};

// A rectangle from its edges in logical px, origin at the window's top-left.
Rect px_rect(float left, float top, float width, float height) {
  const float x0 = left / 500.0f - 1.0f, y1 = 1.0f - top / 400.0f;
  return Rect{x0 + width / 1000.0f, y1 - height / 800.0f, width / 500.0f, height / 400.0f};
}

TEST(DrawerGeometry, SideIsReadOffTheRectangle) {
  struct Case {
    Rect rect;
    DrawerSide want;
  };
  const Case cases[] = {
      {px_rect(0, 0, 300, 800), DrawerSide::Left},
      {px_rect(700, 0, 300, 800), DrawerSide::Right},
      {px_rect(600, 100, 100, 400), DrawerSide::Right},  // centre right of the middle
      {px_rect(200, 100, 100, 400), DrawerSide::Left},
      {px_rect(0, 200, 450, 400), DrawerSide::Left},     // tall in window units: 0.9 x 1.0
      {px_rect(0, 0, 1000, 100), DrawerSide::Top},
      {px_rect(0, 700, 1000, 100), DrawerSide::Bottom},
      {px_rect(100, 100, 800, 100), DrawerSide::Top},    // touching neither edge
      {px_rect(100, 600, 800, 100), DrawerSide::Bottom},
  };
  for (const auto& k : cases) EXPECT_EQ(resolve_drawer_side(DrawerSide::FromRect, k.rect), k.want);
  EXPECT_EQ(resolve_drawer_side(DrawerSide::Bottom, px_rect(0, 0, 300, 800)), DrawerSide::Bottom);
}

TEST(DrawerGeometry, CornersAwayFromTheEdgeAreRoundedAndLimitedToHalfTheSize) {
  EXPECT_EQ(drawer_side_radii(DrawerSide::Left), (std::array<float, 4>{0, 20, 20, 0}));
  EXPECT_EQ(drawer_side_radii(DrawerSide::Right), (std::array<float, 4>{20, 0, 0, 20}));
  EXPECT_EQ(drawer_side_radii(DrawerSide::Top), (std::array<float, 4>{0, 0, 20, 20}));
  EXPECT_EQ(drawer_side_radii(DrawerSide::Bottom), (std::array<float, 4>{20, 20, 0, 0}));
  const auto r = physical_corner_radii(drawer_side_radii(DrawerSide::Bottom), px_rect(0, 770, 1000, 30), kCtx);
  EXPECT_FLOAT_EQ(r[0], 15.0f);
  EXPECT_FLOAT_EQ(r[1], 15.0f);
}

TEST(DrawerGeometry, DismissCellSitsInTheTopInnerCorner) {
  const Rect left = px_rect(0, 0, 300, 800), right = px_rect(700, 0, 300, 800);
  const Rect a = dismiss_cell(left, {}, DrawerSide::Left, kCtx);
  EXPECT_NEAR(a.width, kCtx.px_to_units_x(44), 1e-5);
  EXPECT_NEAR(a.max_y(), left.max_y() - kCtx.px_to_units_y(8), 1e-5);
  EXPECT_NEAR(a.max_x(), left.max_x() - kCtx.px_to_units_x(8), 1e-5);
  const Rect b = dismiss_cell(right, {}, DrawerSide::Right, kCtx);
  EXPECT_NEAR(b.min_x(), right.min_x() + kCtx.px_to_units_x(8), 1e-5);
  EXPECT_NEAR(b.max_y(), right.max_y() - kCtx.px_to_units_y(8), 1e-5);
  // A drawer smaller than the cell: the cell fills it and the margin shrinks to nothing.
  const Rect tiny = px_rect(0, 0, 30, 30);
  const Rect c = dismiss_cell(tiny, {}, DrawerSide::Left, kCtx);
  EXPECT_NEAR(c.width, tiny.width, 1e-5);
  EXPECT_NEAR(c.max_y(), tiny.max_y(), 1e-5);
}

TEST(DrawerGeometry, HeaderRunsFromTheMirroredIconEdgeToNearTheCell) {
  const Rect left = px_rect(0, 0, 300, 800);
  const Rect cell = dismiss_cell(left, {}, DrawerSide::Left, kCtx);
  // The 28 px icon in the 44 px cell ends 16 px from the drawer's right edge:
  // the header starts 16 px from the left edge and may reach 8 px before the cell.
  const auto wide = drawer_header_rect(left, cell, px_rect(0, 0, 1000, 30), 28.0f, DrawerSide::Left, kCtx);
  ASSERT_TRUE(wide);
  EXPECT_NEAR(wide->min_x(), left.min_x() + kCtx.px_to_units_x(16), 1e-5);
  EXPECT_NEAR(wide->max_x(), cell.min_x() - kCtx.px_to_units_x(8), 1e-5);
  EXPECT_NEAR(wide->y, cell.y, 1e-5);
  const auto narrow = drawer_header_rect(left, cell, px_rect(0, 0, 100, 30), 28.0f, DrawerSide::Left, kCtx);
  ASSERT_TRUE(narrow);
  EXPECT_NEAR(narrow->width, kCtx.px_to_units_x(100), 1e-5);

  const Rect right = px_rect(700, 0, 300, 800);
  const Rect rcell = dismiss_cell(right, {}, DrawerSide::Right, kCtx);
  const auto r = drawer_header_rect(right, rcell, px_rect(0, 0, 100, 30), 28.0f, DrawerSide::Right, kCtx);
  ASSERT_TRUE(r);
  EXPECT_NEAR(r->max_x(), right.max_x() - kCtx.px_to_units_x(16), 1e-5);

  EXPECT_FALSE(drawer_header_rect(left, cell, px_rect(0, 0, 0, 30), 28.0f, DrawerSide::Left, kCtx));
  EXPECT_FALSE(drawer_header_rect(left, cell, px_rect(0, 0, 100, 0), 28.0f, DrawerSide::Left, kCtx));
}

}  // namespace
}  // namespace qim::vantrel_widgets::vantrel_drawer
