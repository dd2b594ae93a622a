/*
 * Checks the grid's column widths, row placement, scrolling and published visible range, first on
 * a bare grid and then inside a controller. The bare tests call arrange_children directly and then
 * read the state it leaves in the grid: offset, max_offset and the shared range cell. Order
 * matters there, because scrolling works against the maximum found by the last arrangement, and
 * the range reflects a scroll only after arranging again.
 */
#include <gtest/gtest.h>

#include "vantrel_controller/controller_table.h"
#include "vantrel_controller/layout.h"
#include "vantrel_widgets/vantrelGrid/vantrel_grid.h"

namespace qim::vantrel_widgets::vantrel_grid {
namespace {

const LayoutContext kCtx{1000.0f, 1000.0f, 1.0f};  // 1 logical px = 0.002 units
const Rect kBox{0, 0, 1, 1};

ChildLayout child(float w, float h, bool visible = true) {
  ChildLayout c;
  c.requested = Rect{0, 0, w, h};
  c.visible = visible;
  return c;
}

TEST(Grid, ColumnWidths) {
  struct Case {
    const char* name;
    std::vector<ColumnSpec> specs;
    std::uint64_t columns;
    std::vector<float> want;
  } cases[] = {
      {"fixed then two shared", {{true, 100}, {}, {}}, 3, {100, 140, 140}},
      {"specs of the wrong count", {{true, 100}, {}}, 3, {380.0f / 3, 380.0f / 3, 380.0f / 3}},
      {"all fixed", {{true, 50}, {true, -5}}, 2, {50, 0}},
      {"no columns counts as one", {}, 0, {400}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // With three columns the two gaps of 10 leave 380 px. A fixed 100 leaves 280, or 140 for each
    // of the other two; when the specs do not match the column count they are ignored and each
    // column gets 380 / 3. A negative fixed width becomes 0.
    const auto got = grid_column_widths(c.specs, c.columns, c.columns > 1 ? 10 : 0, 400);
    ASSERT_EQ(got.size(), c.want.size());
    for (std::size_t i = 0; i < got.size(); ++i) EXPECT_NEAR(got[i], c.want[i], 1e-3);
  }
}

TEST(Grid, SevenChildrenInThreeColumnsMakeThreeRows) {
  VantrelGrid g;
  g.column_count = 3;
  g.range_cell = std::make_shared<VisibleRange>();
  std::vector<ChildLayout> kids(7, child(0.1f, 0.2f));
  // One taller child in the first row is enough to push the second row down by 0.3 instead of 0.2.
  kids[1].requested.height = 0.3f;
  const auto p = *g.arrange_children(kBox, kids, kCtx);
  ASSERT_EQ(p.size(), 7u);
  // Row tops: 0.5, then 0.5 - 0.3 (the tallest of the first row), then 0.0.
  EXPECT_NEAR(p[0].rect.max_y(), 0.5f, 1e-5);
  EXPECT_NEAR(p[0].rect.height, 0.2f, 1e-5);  // keeps its own height at the row's top
  EXPECT_NEAR(p[3].rect.max_y(), 0.2f, 1e-5);
  EXPECT_NEAR(p[6].rect.max_y(), 0.0f, 1e-5);
  EXPECT_NEAR(p[6].rect.min_x(), -0.5f, 1e-5);  // the last row holds one child in the first column
  // The third column starts one column width, a third of the box, before the right edge.
  EXPECT_NEAR(p[2].rect.min_x(), 0.5f - 1.0f / 3, 1e-5);
  EXPECT_EQ(g.max_offset, 0.0f);
  // The values read as: something is visible, first and last visible index, number of visible
  // children, number of children in total.
  EXPECT_EQ(*g.range_cell, (VisibleRange{true, 0, 6, 7, 7}));
  // Rows fit: no scroll is accepted.
  EXPECT_FALSE(g.scroll_by_wheel(0.1f, kCtx));
  EXPECT_FALSE(g.take_children_shift());
}

TEST(Grid, CellAlignment) {
  struct Case {
    CellAlignment align;
    float width, min_x;
  } cases[] = {
      {CellAlignment::Start, 0.1f, -0.5f},
      {CellAlignment::Centre, 0.1f, -0.3f},
      {CellAlignment::End, 0.1f, -0.1f},
      {CellAlignment::Stretch, 0.5f, -0.5f},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.align));
    VantrelGrid g;
    g.column_count = 2;
    g.cell_alignment = c.align;
    // Two columns make the first cell 0.5 wide, from -0.5 to 0. Centred, a child of 0.1 starts at
    // -0.25 - 0.05 = -0.3; at the end it starts at -0.1.
    const auto p = *g.arrange_children(kBox, {child(0.1f, 0.1f)}, kCtx);
    EXPECT_NEAR(p[0].rect.width, c.width, 1e-5);
    EXPECT_NEAR(p[0].rect.min_x(), c.min_x, 1e-5);
  }
  VantrelGrid g;
  g.column_count = 2;
  ChildLayout capped = child(0.1f, 0.1f);
  capped.max_width = 100;
  // The default alignment stretches, so the child grows beyond its requested 0.1 but stops at its
  // maximum of 100 px, or 0.2 units.
  EXPECT_NEAR((*g.arrange_children(kBox, {capped}, kCtx))[0].rect.width, 0.2f, 1e-5);
  EXPECT_EQ(*g.child_widths(500, {capped, child(0.1f, 0.1f)}, kCtx),
            (std::vector<std::optional<float>>{100.0f, 250.0f}));
}

TEST(Grid, TallRowsScrollAndPublishTheVisibleRange) {
  VantrelGrid g;
  g.column_count = 1;
  g.row_gap = 50;  // 0.1 units
  g.range_cell = std::make_shared<VisibleRange>();
  std::vector<ChildLayout> kids(4, child(0.2f, 0.4f));
  // The hidden child at index 1 takes no row, yet it still counts in the indices and in the total
  // of the published range.
  kids.insert(kids.begin() + 1, child(0.2f, 0.4f, false));
  g.arrange_children(kBox, kids, kCtx);
  EXPECT_NEAR(g.max_offset, 4 * 0.4f + 3 * 0.1f - 1.0f, 1e-5);
  // The third row would start at 0.5 - 2 * (0.4 + 0.1) = -0.5, exactly the bottom edge, so it does
  // not count as visible. The last visible index is 2 because index 1 is hidden.
  EXPECT_EQ(*g.range_cell, (VisibleRange{true, 0, 2, 2, 5}));
  EXPECT_TRUE(g.scroll_by_drag(0.5f, kCtx));
  EXPECT_TRUE(g.scroll_by_wheel(5.0f, kCtx));  // stops at the maximum
  EXPECT_NEAR(g.offset, 0.9f, 1e-5);
  // The shift covers both scrolls together: 0.5 from the drag and the 0.4 that the wheel could
  // still move.
  EXPECT_NEAR(g.take_children_shift()->dy, 0.9f, 1e-5);
  // At the maximum, a further step in the same direction reports that nothing moved.
  EXPECT_FALSE(g.scroll_by_wheel(0.1f, kCtx));
  const auto p = *g.arrange_children(kBox, kids, kCtx);
  EXPECT_NEAR(p[0].rect.max_y(), 1.4f, 1e-5);
  // The offset of 0.9 puts the row tops at 1.4, 0.9, 0.4 and -0.1. The second row ends at 0.5,
  // just on the top edge, so only the children at 3 and 4 are visible.
  EXPECT_EQ(*g.range_cell, (VisibleRange{true, 3, 4, 2, 5}));
  EXPECT_NEAR(*g.height_from_children(kids, kCtx), 1.9f, 1e-5);

  // Without a visible child there is no content to scroll, so the old offset of 0.9 falls back to
  // 0.
  g.arrange_children(kBox, {child(0.1f, 0.1f, false)}, kCtx);
  EXPECT_EQ(g.offset, 0.0f);
  EXPECT_EQ(*g.range_cell, (VisibleRange{false, 0, 0, 0, 1}));
}

TEST(Grid, HugeColumnCountCostsOnlyTheOccupiedColumns) {
  VantrelGrid g;
  // A count of 2^60 could not be met with one stored width per column, so the work has to follow
  // the number of children.
  g.column_count = std::uint64_t{1} << 60;
  const auto p = *g.arrange_children(kBox, {child(0.1f, 0.1f), child(0.1f, 0.1f)}, kCtx);
  EXPECT_TRUE(p[0].shown && p[1].shown);
  EXPECT_EQ(p[0].rect.max_y(), p[1].rect.max_y());  // one row
  EXPECT_LE(p[1].rect.width, 0.1f);
  EXPECT_EQ(g.child_widths(500, {child(0.1f, 0.1f)}, kCtx)->size(), 1u);
  // The last argument caps how many widths come back: each is still 1000 / 1000 = 1 px, but only
  // three are returned.
  EXPECT_EQ(grid_column_widths({}, 1000, 0, 1000, 3), (std::vector<float>{1, 1, 1}));
}

TEST(Grid, InControllerChildrenFollowColumns) {
  using namespace vantrel_controller;
  auto c = controller_new(kCtx);
  auto grid = std::make_unique<VantrelGrid>();
  grid->column_count = 3;
  grid->column_specs = {{true, 100}, {}, {}};
  grid->column_gap = 10;
  // The box is 500 px wide, and 50 px on each side leave the 400 px that the columns share.
  grid->padding_left = grid->padding_right = 50;
  const WidgetId id = controller_insert_widget(*c, std::nullopt, kBox, {}, std::move(grid));
  std::vector<WidgetId> kids;
  for (int i = 0; i < 3; ++i)
    kids.push_back(controller_insert_child(*c, id, Rect{0, 0, 0.1f, 0.1f}, {}, std::make_unique<VantrelGrid>()));
  controller_ensure_layout(*c);
  // Inner width 400 px: columns of 100, 140 and 140 px with gaps of 10.
  const float widths[] = {100, 140, 140};
  for (int i = 0; i < 3; ++i) EXPECT_NEAR(controller_entry(*c, kids[i])->arranged_rect.width, widths[i] * 0.002f, 1e-5);
  // From the inner left edge at -0.4, the third column follows 100 px, a gap, 140 px and another
  // gap, which puts it at 0.12.
  EXPECT_NEAR(controller_entry(*c, kids[2])->arranged_rect.min_x(), -0.4f + 0.2f + 0.02f + 0.28f + 0.02f, 1e-5);
}

}  // namespace
}  // namespace qim::vantrel_widgets::vantrel_grid
