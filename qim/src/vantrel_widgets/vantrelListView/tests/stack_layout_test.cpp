/*
 * Checks how stack mode packs items: how many columns a width gives, where rows and full-width
 * items land, and which row a scroll offset belongs to. The expected positions are worked out from
 * small inputs, so a change to the packing or gap rules shows up as a wrong number.
 */
#include <gtest/gtest.h>

#include "vantrel_widgets/vantrelListView/stackmode/stack_layout.h"

namespace qim::vantrel_widgets::vantrel_list_view {
namespace {

TEST(StackLayout, ColumnsFollowTheWidth) {
  struct Case {
    const char* name;
    float min_w, max_w, gap, width;
    std::uint64_t columns;
    float item_width;
  } cases[] = {
      {"three columns", 120, 200, 8, 500, 3, (500.0f - 16) / 3},
      {"narrower than one item", 280, 440, 12, 200, 1, 200},
      {"wide: capped at the maximum", 280, 440, 12, 2000, 5, (2000.0f - 48) / 5},
      {"page setting at 900", 280, 440, 12, 900, 3, (900.0f - 24) / 3},
  };
  // Each expected count is the smallest that keeps items within max_w: at width 500, two columns
  // would be 246 wide, over 200, so three are used.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const auto got = stack_columns({{}, c.min_w, c.max_w, c.gap}, c.width);
    EXPECT_EQ(got.columns, c.columns);
    EXPECT_NEAR(got.item_width, c.item_width, 1e-3);
    EXPECT_NEAR(got.step, c.item_width + c.gap, 1e-3);
  }
  EXPECT_NEAR(stack_columns({{}, 120, 200, 8}, 500).item_width, 161.33f, 0.01f);
}

TEST(StackLayout, FullWidthItemsTakeTheirOwnRow) {
  const StackMode mode{{2}, 120, 200, 8};
  const float heights[] = {50, 60, 40, 30, 30};
  // Row tops run 0, 60 + 10 = 70, and 70 + 40 + 10 = 120; the last row adds 30, for a total of
  // 150.
  const auto l = stack_pack(mode, 500, heights, 10);
  ASSERT_EQ(l.rows.size(), 3u);
  // Items 0 and 1 share a row; 2 is full width; 3 starts again in column 0.
  EXPECT_EQ(l.rows[0].first, 0u);
  EXPECT_EQ(l.rows[0].last, 1u);
  EXPECT_EQ(l.rows[0].height, 60);
  EXPECT_EQ(l.rows[1].y, 70);
  EXPECT_EQ(l.items[2].x, 0);
  EXPECT_EQ(l.items[2].width, 500);
  EXPECT_EQ(l.rows[2].first, 3u);
  EXPECT_EQ(l.rows[2].y, 120);
  EXPECT_EQ(l.items[3].x, 0);
  EXPECT_NEAR(l.items[4].x, 161.33f + 8, 0.01f);
  EXPECT_EQ(l.total_height, 150);
  EXPECT_EQ(stack_row_at(l, 0), 0u);
  // 69.9 lies in the gap under row 0, and a gap belongs to the row above it. Offsets past the end
  // give the last row.
  EXPECT_EQ(stack_row_at(l, 69.9f), 0u);
  EXPECT_EQ(stack_row_at(l, 70), 1u);
  EXPECT_EQ(stack_row_at(l, 1000), 2u);
  EXPECT_FALSE(stack_row_at(StackLayout{}, 0));
}

}  // namespace
}  // namespace qim::vantrel_widgets::vantrel_list_view
