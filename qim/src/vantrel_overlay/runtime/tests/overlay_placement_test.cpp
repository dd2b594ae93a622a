/*
 * Checks the pure geometry that turns a placement and a window size into a rectangle, with no
 * controller or runtime involved. Logical rectangles hold centre x, centre y, width and height,
 * with the origin in the middle of the window and y growing downwards. The tables go through side
 * choice, alignment, clamping and size limits, and the last test covers the change to the
 * controller's normalised, y-up coordinates.
 */
#include <gtest/gtest.h>

#include <vector>

#include "vantrel_overlay/runtime/overlay_placement.h"

namespace qim::vantrel_overlay::runtime {
namespace {

constexpr std::array<float, 2> kWindow{800, 600};  // logical; edges at ±400, ±300

TEST(AnchoredPlacement, FlipsOnlyWhenTheOppositeSideOverflowsLess) {
  struct Case {
    const char* name;
    LogicalRect anchor;
    std::array<float, 2> size;
    AnchorSide side;
    AnchorAlign align;
    float gap;
    float margin;
    LogicalRect want;
  };
  // First case: below, the list would span 224 to 374 and pass the usable bottom of 292 by 82;
  // above, it spans 26 to 176 and fits, so its centre is 101. Third case: below overflows by 232
  // and above by 32, so above wins with its top at -324, which is then clamped to -292, giving the
  // centre -92.
  const Case cases[] = {
      {"near the bottom opens above", {0, 200, 100, 40}, {100, 150}, AnchorSide::Below, AnchorAlign::Start, 4, 8,
       {0, 101, 100, 150}},
      {"equal overflow keeps the preferred side", {0, 0, 100, 40}, {100, 100}, AnchorSide::Below, AnchorAlign::Start, 4,
       8, {0, 74, 100, 100}},
      {"both overflow: the smaller wins, then clamps", {0, 100, 100, 40}, {100, 400}, AnchorSide::Below,
       AnchorAlign::Start, 4, 8, {0, -92, 100, 400}},
      {"right edge flips to the left", {350, 0, 40, 40}, {120, 60}, AnchorSide::Right, AnchorAlign::Centre, 0, 0,
       {270, 0, 120, 60}},
      {"end-aligned below", {0, 0, 100, 40}, {60, 50}, AnchorSide::Below, AnchorAlign::End, 0, 0, {20, 45, 60, 50}},
      {"top-aligned to the left", {0, 0, 40, 100}, {60, 50}, AnchorSide::Left, AnchorAlign::Start, 2, 0,
       {-52, -25, 60, 50}},
      {"no preferred width takes the anchor's", {0, 0, 100, 40}, {0, 50}, AnchorSide::Above, AnchorAlign::Centre, 0, 0,
       {0, -45, 100, 50}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Anchored a;
    a.preferred_size = c.size;
    a.side = c.side;
    a.align = c.align;
    a.gap = c.gap;
    a.margins = {c.margin, c.margin, c.margin, c.margin};
    EXPECT_EQ(anchored_rect(a, c.anchor, kWindow), c.want);
  }
}

// A field's list opens on the side that leaves the buttons pressed next
// uncovered; where both sides or neither cover one, as it would without them.
TEST(AnchoredPlacement, OpensOnTheSideThatLeavesTheKeptClearRectanglesUncovered) {
  // Below the field the list spans y 26 to 134, above it -134 to -26. The button at 62 to 98 is
  // therefore covered from below only, while the far one, starting at 270, is out of reach.
  const LogicalRect field{0, 0, 200, 44};
  const LogicalRect below{0, 80, 100, 36};      // a confirm button under the field
  const LogicalRect far_below{0, 280, 100, 20};  // further down than the list reaches
  const LogicalRect above{0, -80, 100, 36};
  struct Case {
    const char* name;
    std::vector<LogicalRect> keep_clear;
    float want_y;  // the list's centre
  } cases[] = {
      {"nothing to keep clear", {}, 80},
      {"a button below: above", {below}, -80},
      {"a button out of reach below", {far_below}, 80},
      {"buttons on both sides", {below, above}, 80},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Anchored a;
    a.anchor = field;
    a.preferred_size = {200, 108};
    a.gap = 4;
    EXPECT_EQ(anchored_rect(a, field, kWindow, c.keep_clear), (LogicalRect{0, c.want_y, 200, 108}));
  }
}

TEST(AnchoredPlacement, SizeIsLimitedByMaximumAndRoomButNotBelowMinimum) {
  Anchored a;
  a.preferred_size = {1000, 50};
  a.margins = {10, 10, 10, 10};
  // The room is the window less both margins: 800 - 10 - 10 = 780.
  EXPECT_EQ(anchored_rect(a, {}, kWindow).width, 780);
  a.max_size = std::array<float, 2>{300, 300};
  EXPECT_EQ(anchored_rect(a, {}, kWindow).width, 300);
  a.min_size = {900, 0};
  // Without this the maximum of 300 would still compete with the minimum of 900.
  a.max_size.reset();
  EXPECT_EQ(anchored_rect(a, {}, kWindow).width, 800);  // the window's size caps it; the room is at least the minimum
}

TEST(Placement, OtherVariants) {
  struct Case {
    const char* name;
    OverlayPlacement placement;
    LogicalRect want;
  };
  // Insets are left, right, top, bottom: {10, 30, 20, 40} leaves x from -390 to 370 and y from
  // -280 to 260, so the centre is (-10, -10). A zero height becomes 1, and insets wider than the
  // window give width 0, not a negative one. The left panel's size of 500 is cut to its maximum of
  // 360, whereas the bottom panel, which sets no size, keeps its default of 200.
  const Case cases[] = {
      {"centred with offset", Centred{.size = {300, 0}, .offset = {10, -20}}, {10, -20, 300, 1}},
      {"inset", Inset{{10, 30, 20, 40}}, {-10, -10, 760, 540}},
      {"inset larger than the window", Inset{{500, 500, 0, 0}}, {0, 0, 0, 600}},
      {"left panel ignores its insets' asymmetry", EdgePanel{.size = 500, .default_size = 280, .max_size = 360,
                                                             .insets = {100, 0}, .margin = 8, .side = PanelEdge::Left},
       {-400 + 8 + 180, 0, 360, 500}},
      {"bottom panel", EdgePanel{.default_size = 200, .max_size = 100, .side = PanelEdge::Bottom}, {0, 200, 800, 200}},
      {"fixed", FixedRect{{5, 6, 7, 8}}, {5, 6, 7, 8}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(placement_rect(c.placement, {}, kWindow), c.want);
  }
}

TEST(Placement, NormalisedRectanglesHaveYUp) {
  // The window spans 2 units each way, so x is 200 / 400 and y is -150 / 300, while the width 400
  // becomes 1.
  const vantrel_widgets::Rect r = to_normalised({200, 150, 400, 300}, kWindow);
  EXPECT_EQ(r, (vantrel_widgets::Rect{0.5f, -0.5f, 1.0f, 1.0f}));
  EXPECT_EQ(from_normalised(r, kWindow), (LogicalRect{200, 150, 400, 300}));
  // Physical sizes are divided by the scale: 1600 / 2 = 800, and 0.5 / 2 = 0.25 is raised to 1.
  EXPECT_EQ(logical_window_size({1600, 0.5f, 2}), (std::array<float, 2>{800, 1}));
}

}  // namespace
}  // namespace qim::vantrel_overlay::runtime
