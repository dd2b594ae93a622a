#include "vantrel_widgets/vantrelCalendar/vantrel_calendar/month/range_geometry.h"

#include <gtest/gtest.h>

namespace qim::vantrel_widgets::vantrel_calendar {
namespace {

// Cells of a 100 x 64 px grid: column c, row r (row 0 on top, y up).
CellBox cell(int c, int r) { return {50.0f + 100.0f * c, -32.0f - 64.0f * r, 100.0f, 64.0f}; }

std::vector<CellBox> days(int first_col, int first_row, int count) {
  std::vector<CellBox> out;
  for (int i = 0; i < count; ++i) {
    const int k = first_row * 7 + first_col + i;
    out.push_back(cell(k % 7, k / 7));
  }
  return out;
}

TEST(RangeGeometryTest, OneDayIsOneInsetRing) {
  const auto loops = build_range_outline_loops({cell(2, 0)});
  ASSERT_EQ(loops.size(), 1u);
  const auto& l = loops[0];
  ASSERT_EQ(l.points.size(), 4u);
  EXPECT_FLOAT_EQ(l.points[0][0], 200.0f + 2.5f);  // top-left first
  EXPECT_FLOAT_EQ(l.points[0][1], -2.5f);
  EXPECT_FLOAT_EQ(l.points[1][0], 300.0f - 2.5f);  // then clockwise: top-right
  EXPECT_FLOAT_EQ(l.perimeter, 2 * (95.0f + 59.0f));
  EXPECT_EQ(l.dot_count, 2u * 19u);
}

TEST(RangeGeometryTest, TwoRowRangesGiveOneLoopOnlyWhenTheRowsShareAnEdge) {
  struct Case {
    int first_col, count;
    std::size_t loops;
    std::size_t corners;
  };
  // Fri..Mon: the rows' cells do not touch. Wed..Fri of the next week:
  // Wed..Sun above Mon..Fri share the Wed..Fri edge.
  for (const Case c : {Case{4, 4, 2, 4}, Case{2, 10, 1, 8}}) {
    const auto loops = build_range_outline_loops(days(c.first_col, 0, c.count));
    ASSERT_EQ(loops.size(), c.loops) << c.first_col;
    for (const auto& l : loops) EXPECT_EQ(l.points.size(), c.corners) << c.first_col;
  }
}

TEST(RangeGeometryTest, CuttingAGapLeavesTheOuterPieces) {
  using Pieces = std::vector<std::pair<float, float>>;
  EXPECT_EQ(range_outline_segments_next({{0, 10}}, 3, 5), (Pieces{{0, 3}, {5, 10}}));
  EXPECT_EQ(range_outline_segments_next({{0, 10}}, -1, 5), (Pieces{{5, 10}}));
  EXPECT_EQ(range_outline_segments_next({{0, 10}}, 9.99f, 20), (Pieces{{0, 10}}));
  EXPECT_TRUE(range_outline_segments_next({{0, 10}}, -1, 11).empty());
}

}  // namespace
}  // namespace qim::vantrel_widgets::vantrel_calendar
