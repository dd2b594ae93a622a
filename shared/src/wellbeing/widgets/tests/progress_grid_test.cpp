/*
 * Drives the progress grid directly, without a window: the tests build a grid, give it a rectangle
 * in window units and call its height, tap, pointer, drag and render methods. Small helpers
 * convert pixel distances from the top left corner into those units. Taps and page changes are
 * read back from the `on_day` and `on_page` callbacks, and drawing is judged by the layers and
 * boxes in a `DisplayList`. The packing of compact cells and the colours of a day are also checked
 * as plain functions.
 */
#include <gtest/gtest.h>

#include <vector>

#include "wellbeing/widgets/progress_grid/progress_grid.h"

namespace qim::vantrel_widgets::wellbeing::progress_grid {
namespace {

// 600 x 600 logical px at scale 1: one logical px is 1/300 of a window unit.
const LayoutContext kCtx{600.0f, 600.0f, 1.0f};
float u(float px) { return px / 300.0f; }
Rect grid_rect(float w, float h) { return Rect{0, 0, u(w), u(h)}; }
// A local point `left` px from the left edge and `top` px below the top edge of `r`.
std::array<float, 2> at(const Rect& r, float left, float top) { return {r.min_x() + u(left), r.max_y() - u(top)}; }

// The red channel alone identifies a colour: number n has red n / 10, so 0.3 means colour 3.
WellbeingColours numbered_colours() {
  WellbeingColours c{};
  for (int k = 0; k < 9; ++k) c[k] = Rgba{0.1f * static_cast<float>(k + 1), 0, 0, 1};
  return c;
}

// With `compact` left at 0 the grid has only its calendar page.
VantrelWellbeingProgressGrid grid(std::size_t days, std::size_t compact = 0) {
  VantrelWellbeingProgressGrid g;
  g.days.assign(days, DayCell{std::nullopt, 3});
  g.compact_cells.assign(compact, DayCell{std::nullopt, 5});
  g.colours = numbered_colours();
  return g;
}

// The height is 26 px plus 19 px per row, plus 18 px once compact cells exist. Days are capped at
// 28 before the offset modulo 7 is added: offset 9 shifts by 2, so 30 cells need 5 rows, or 19 * 5
// + 26 = 121 px.
TEST(ProgressGrid, PreferredHeightCountsAtMostFourWeeks) {
  struct Case {
    std::size_t days;
    std::uint64_t offset;
    std::size_t compact;
    float want;
  } cases[] = {
      {0, 0, 0, 26}, {7, 0, 0, 45}, {40, 0, 0, 19 * 4 + 26}, {28, 9, 0, 19 * 5 + 26}, {28, 2, 0, 19 * 5 + 26},
      {28, 0, 3, 19 * 4 + 26 + 18},
  };
  for (const auto& k : cases) {
    auto g = grid(k.days, k.compact);
    g.week_start_offset = k.offset;
    EXPECT_EQ(g.preferred_height(), k.want) << k.days << " days, offset " << k.offset;
  }
}

TEST(ProgressGrid, DaysBeyondTheHeightAreNeitherDrawnNorHit) {
  auto g = grid(40);
  std::vector<std::uint64_t> tapped;
  g.on_day = [&](std::uint64_t d) { tapped.push_back(d); };
  const Rect r = grid_rect(300, *g.preferred_height());
  DisplayList list;
  g.render(list, r, kCtx);
  std::size_t dots = 0, inside = 0;
  for (const auto& layer : list.layers)
    for (const auto& box : layer.list.boxes) {
      ++dots;
      // Box positions are relative to their layer, so the layer's y is added back. The y axis
      // points up, which makes `min_y` the bottom edge.
      inside += box.rect.min_y() + layer.rect.y >= r.min_y() - 1e-6f;
    }
  EXPECT_EQ(dots, 28u) << "one dot per day that fits";
  EXPECT_EQ(inside, dots) << "nothing below the bottom edge";

  // Column width (300 - 16) / 7; day 29 would be in row 4, column 1.
  const float col = (300.0f - 16.0f) / 7.0f;
  // The rectangle is 19 * 4 + 26 = 102 px high, so this point at 111 px lies below it.
  const auto row4 = at(r, 8 + col * 1.5f, 35 + 19 * 4);
  EXPECT_FALSE(g.tap(row4[0], row4[1], r, kCtx));
  // Day 10 is 1 * 7 + 3, hence row 1 and column 3; the half column aims at its middle.
  const auto day10 = at(r, 8 + col * 3.5f, 35 + 19 * 1);
  EXPECT_TRUE(g.tap(day10[0], day10[1], r, kCtx));
  EXPECT_EQ(tapped, std::vector<std::uint64_t>{10});
}

// Offsets 2 and 9 must act alike: days 0 to 4 fill columns 2 to 6 of the first row, and day 5
// wraps to column 0 of the next.
TEST(ProgressGrid, WeekStartIsTakenModuloSeven) {
  for (const std::uint64_t offset : {2u, 9u}) {
    auto g = grid(10);
    g.week_start_offset = offset;
    std::vector<std::uint64_t> tapped;
    g.on_day = [&](std::uint64_t d) { tapped.push_back(d); };
    const Rect r = grid_rect(300, 200);
    const float col = (300.0f - 16.0f) / 7.0f;
    const auto first = at(r, 8 + col * 2.5f, 35);  // column 2 of row 0
    const auto wrapped = at(r, 8 + col * 0.5f, 35 + 19);
    EXPECT_TRUE(g.tap(first[0], first[1], r, kCtx));
    EXPECT_TRUE(g.tap(wrapped[0], wrapped[1], r, kCtx));
    EXPECT_EQ(tapped, (std::vector<std::uint64_t>{0, 5})) << "offset " << offset;
  }
}

struct Swipe {
  VantrelWellbeingProgressGrid g = grid(14, 20);
  Rect r = grid_rect(300, 140);
  std::vector<bool> pages;
  Swipe() {
    // The callback holds `this`, so a `Swipe` has to stay where it was built; a copy would still
    // report into the first object's `pages`.
    g.on_page = [this](bool compact) { pages.push_back(compact); };
  }
  // With `release` false the pointer stays down, so a test can inspect the drag halfway.
  void drag(float dx_px, bool release = true) {
    const auto start = at(r, 150, 40);
    ASSERT_TRUE(g.pointer_down(start[0], start[1], r, kCtx));
    EXPECT_TRUE(g.pointer_moved(start[0] + u(dx_px), start[1], r, kCtx));
    if (release) { EXPECT_TRUE(g.pointer_up(start[0] + u(dx_px), start[1], r, kCtx)); }
  }
};

// The threshold is 15 % of the width, held between 24 and 48 px: a width of 100 would give 15 and
// is raised to 24, while 1000 would give 150 and is cut to 48. The swipes run on a 300 px grid, so
// 20 px falls short of 45 and 50 px passes it.
TEST(ProgressGrid, ASwipePastFifteenPercentSwitchesThePage) {
  EXPECT_EQ(VantrelWellbeingProgressGrid::swipe_threshold(300), 45.0f);
  EXPECT_EQ(VantrelWellbeingProgressGrid::swipe_threshold(100), 24.0f);
  EXPECT_EQ(VantrelWellbeingProgressGrid::swipe_threshold(1000), 48.0f);
  struct Case {
    float dx;
    GridPage start, want;
    std::vector<bool> calls;
  } cases[] = {
      {-20, GridPage::Calendar, GridPage::Calendar, {}},
      {-50, GridPage::Calendar, GridPage::Compact, {true}},
      {80, GridPage::Calendar, GridPage::Calendar, {}},  // nothing to the left of the calendar
      {50, GridPage::Compact, GridPage::Calendar, {false}},
      {-50, GridPage::Compact, GridPage::Compact, {}},
  };
  for (const auto& k : cases) {
    Swipe s;
    s.g.page = k.start;
    s.drag(k.dx);
    EXPECT_EQ(s.g.page, k.want) << k.dx;
    EXPECT_EQ(s.pages, k.calls) << k.dx;
    EXPECT_EQ(s.g.drag_state, DragState::None);
  }
}

// Only the direction without a page is damped: 100 px to the right moves the calendar by 20 px,
// but 100 px to the left moves it by the full 100.
TEST(ProgressGrid, DraggingRightOnTheCalendarIsDampedToAFifth) {
  Swipe s;
  s.drag(100, false);
  EXPECT_EQ(s.g.drag_state, DragState::Dragging);
  DisplayList list;
  s.g.render(list, s.r, kCtx);
  ASSERT_FALSE(list.layers.empty());
  EXPECT_NEAR(list.layers.front().rect.x, s.r.x + u(20), 1e-5f);
  EXPECT_EQ(list.layers.size(), 1u) << "no page to the left of the calendar";

  Swipe left;
  left.drag(-100, false);
  DisplayList both;
  left.g.render(both, left.r, kCtx);
  ASSERT_EQ(both.layers.size(), 2u);
  EXPECT_NEAR(both.layers[0].rect.x, left.r.x - u(100), 1e-5f);
  EXPECT_NEAR(both.layers[1].rect.x, left.r.x + u(200), 1e-5f) << "the compact page follows on the right";
}

TEST(ProgressGrid, MarkerBandTapsSwitchPagesOnlyWithACompactPage) {
  Swipe s;
  // The grid is 140 px high, so both points lie 5 px above the bottom edge, one in each half of
  // the marker band.
  const auto right = at(s.r, 250, 135), left = at(s.r, 50, 135);
  EXPECT_TRUE(s.g.tap(right[0], right[1], s.r, kCtx));
  EXPECT_EQ(s.g.page, GridPage::Compact);
  EXPECT_TRUE(s.g.tap(right[0], right[1], s.r, kCtx)) << "handled even without a change";
  EXPECT_TRUE(s.g.tap(left[0], left[1], s.r, kCtx));
  // Three taps give two entries, because the second tap on the right changed nothing.
  EXPECT_EQ(s.pages, (std::vector<bool>{true, false}));

  auto plain = grid(3);
  bool called = false;
  plain.on_page = [&](bool) { called = true; };
  const Rect r = grid_rect(300, *plain.preferred_height());
  const auto band = at(r, 250, *plain.preferred_height() - 2);
  EXPECT_FALSE(plain.tap(band[0], band[1], r, kCtx));
  EXPECT_FALSE(plain.pointer_down(band[0], band[1], r, kCtx));
  EXPECT_FALSE(plain.scroll_by_drag(-5, kCtx));
  EXPECT_FALSE(called);
  DisplayList list;
  plain.render(list, r, kCtx);
  EXPECT_TRUE(list.boxes.empty()) << "no markers";
  EXPECT_TRUE(plain.press_hint());
  EXPECT_TRUE(plain.allows_press_cancel(10, 0));
}

TEST(ProgressGrid, OnlyVerticalMovesMayCancelASwipeablePress) {
  Swipe s;
  EXPECT_TRUE(s.g.allows_press_cancel(1, 5));
  EXPECT_FALSE(s.g.allows_press_cancel(5, 1));
  // 30 px is short of the 45 px that switch the page, yet it already counts as dragging.
  s.drag(-30, false);
  EXPECT_FALSE(s.g.allows_press_cancel(0, 50)) << "not while dragging";
}

// Of 316 x 126 px, 300 x 100 remain for cells. Twelve cells in 6 columns and 2 rows get min(300 /
// 6, 100 / 2) = 50 px, while 4 by 3 would allow only 33. A count of 0 is fitted like 1, and an
// area without room gives cell size 0.
TEST(ProgressGrid, CompactCellsArePackedAsTheLargestSquares) {
  struct Case {
    float w, h;
    std::uint64_t n, cols, rows;
    float cell;
  } cases[] = {
      {316, 126, 12, 6, 2, 50},
      {316, 126, 1, 1, 1, 100},
      {316, 126, 0, 1, 1, 100},
      {16, 26, 5, 1, 5, 0},
  };
  for (const auto& k : cases) {
    const CompactFit f = compact_grid_fit(k.w, k.h, k.n);
    EXPECT_EQ(f.columns, k.cols);
    EXPECT_EQ(f.rows, k.rows);
    EXPECT_FLOAT_EQ(f.cell, k.cell);
  }
  const CompactFit f = compact_grid_fit(316, 126, 12);
  EXPECT_FLOAT_EQ(f.left, 8);
  EXPECT_FLOAT_EQ(f.top, 4);

  auto g = grid(3, 12);
  g.page = GridPage::Compact;
  std::vector<std::uint64_t> tapped;
  g.on_day = [&](std::uint64_t d) { tapped.push_back(d); };
  const Rect r = grid_rect(316, 126 + 18);  // the marker band below the area
  // Cell 7 is 1 * 6 + 1, hence row 1 and column 1, measured from the fitted corner at 8, 4.
  const auto cell7 = at(r, 8 + 50 * 1.5f, 4 + 50 * 1.5f);
  EXPECT_TRUE(g.tap(cell7[0], cell7[1], r, kCtx));
  EXPECT_EQ(tapped, std::vector<std::uint64_t>{7});
}

// State 4 depends on its fraction: absent or above 1 gives colour 3, and 0 gives colour 4. The
// unlisted state 42 still gets a defined pair, fill 6 and border 1.
TEST(DayState, ColoursFollowTheState) {
  const WellbeingColours c = numbered_colours();
  struct Case {
    DayCell day;
    int fill, border;  // colour numbers
  } cases[] = {
      {{std::nullopt, 3}, 1, 1}, {{std::nullopt, 5}, 2, 2}, {{std::nullopt, 6}, 5, 5}, {{std::nullopt, 1}, 7, 6},
      {{std::nullopt, 7}, 7, 6}, {{std::nullopt, 0}, 6, 8}, {{std::nullopt, 2}, 6, 8}, {{std::nullopt, 42}, 6, 1},
      {{1.7, 4}, 3, 3},         {{std::nullopt, 4}, 3, 3},  {{0.0, 4}, 4, 4},
  };
  for (const auto& k : cases) {
    const StateColours got = day_state_colours(k.day, c);
    EXPECT_NEAR(got.fill[0], c[k.fill - 1][0], 1e-6f) << int(k.day.state);
    EXPECT_NEAR(got.border[0], c[k.border - 1][0], 1e-6f) << int(k.day.state);
  }
  // 0.4 + (0.3 - 0.4) * 0.5 = 0.35, with alpha left at 1.
  const StateColours half = day_state_colours({0.5, 4}, c);
  EXPECT_NEAR(half.fill[0], 0.35f, 1e-6f) << "halfway from colour 4 to colour 3";
  EXPECT_EQ(half.fill[3], 1.0f);
}

}  // namespace
}  // namespace qim::vantrel_widgets::wellbeing::progress_grid
