/*
 * Checks the label helpers against hand-computed numbers: estimated widths, fitted sizes,
 * positions in a month cell, nested text and the search for drawable content. Width and fitting
 * cases are tables whose rows are traced by name or text on failure. The placement and drawing
 * tests share one viewport at scale 2, and cells are built from its unit factors so that insets
 * can be read in logical px.
 */
#include <gtest/gtest.h>

#include <memory>

#include "vantrel_widgets/vantrelCalendar/calendar_labels/calendar_labels.h"

namespace qim::vantrel_widgets::vantrel_calendar {
namespace {

TEST(TextAdvanceWidth, EstimatesFromThePerCharacterTable) {
  struct Case {
    const char* text;
    float size, want;
  };
  // Each expected width is 0.12 × size plus size × the summed table widths. Ten M at 0.3 are
  // measured at size 1, giving 0.12 + 8.2 = 8.32; size 10.13 becomes 10.25 before measuring; an
  // empty text at size 0 would give 0.12 and is raised to 1.
  const Case cases[] = {
      {"", 10.0f, 1.2f},
      {"MW", 10.0f, 17.6f},
      {"Ab1", 10.0f, 10.0f * 0.12f + 10.0f * (0.68f + 0.56f + 0.56f)},
      {"il t", 10.0f, 10.0f * 0.12f + 10.0f * (0.28f + 0.28f + 0.32f + 0.38f)},
      {"\u00e9\u6f22", 10.0f, 10.0f * 0.12f + 10.0f * 1.12f},
      {"MMMMMMMMMM", 0.3f, 0.12f + 8.2f},        // raised to size 1
      {"0", 10.13f, 10.25f * 0.68f},             // rounded to a quarter first
      {"", 1234567.3f, 1234567.3f * 0.12f},      // huge sizes are not rounded
      {"", 0.0f, 1.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_FLOAT_EQ(text_advance_width(c.text, c.size), c.want);
  }
}

// The width row allows 17.6 / 1.76 = 10 and the height row 15 / 1.25 = 12. In the 2 × 2 box both
// limits fall below 8, so the minimum holds. In the last row the line limits are reversed: the
// lower bound drops to 16 and the line of 17.5 is cut to 16.
TEST(FitLabelSize, PrefersTheGivenSizeWithinTheBoxAndLimits) {
  struct Case {
    const char* name;
    float width, height, preferred, min_size, max_size, min_line, max_line;
    LabelSize want;
  };
  // "MW" is 1.76 wide at size 1.
  const Case cases[] = {
      {"room to spare", 500, 500, 14, 8, 20, 10, 30, {14, 17.5f}},
      {"preferred above the maximum", 500, 500, 40, 8, 20, 10, 30, {20, 25}},
      {"limited by width", 17.6f, 500, 14, 8, 20, 10, 30, {10, 12.5f}},
      {"limited by height", 500, 15, 14, 8, 20, 10, 30, {12, 15}},
      {"too small keeps the minimum", 2, 2, 14, 8, 20, 10, 30, {8, 10}},
      {"minimum above maximum", 500, 500, 14, 12, 10, 10, 30, {10, 12.5f}},
      {"line height limits", 500, 500, 14, 8, 20, 20, 16, {14, 16}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const LabelSize got =
        fit_label_size(c.width, c.height, "MW", c.preferred, c.min_size, c.max_size, c.min_line, c.max_line);
    EXPECT_FLOAT_EQ(got.font_size, c.want.font_size);
    EXPECT_FLOAT_EQ(got.line_height, c.want.line_height);
  }
}

// A viewport of 1000 × 800 device pixels at scale 2: one logical px is
// 0.004 units across and 0.005 up.
const LayoutContext kViewport{1000.0f, 800.0f, 2.0f};
// Two window units over 1000 and 800 device px, times the scale of 2.
constexpr float kX = 0.004f, kY = 0.005f;

// The cell is roomy enough that neither the number nor the mark reaches the left inset, so the
// plain right-aligned layout is what gets measured.
TEST(PlaceDayLabel, DayNumberTopRightWithTheMarkBeforeIt) {
  const Rect cell{0.1f, 0.2f, 100 * kX, 80 * kY};  // 100 × 80 logical px
  const auto placed = place_day_label(cell, kViewport, "12", 12.0f, 10.0f);
  // "12" at 24 device px: 24 × 0.12 + 24 × 1.12 = 29.76 device px, plus one.
  const float right = cell.max_x() - 6 * kX;
  EXPECT_NEAR(placed.day_number.max_x(), right, 1e-6f);
  // 1000 device px span 2 units, so device px are divided by 500.
  EXPECT_NEAR(placed.day_number.min_x(), right - 30.76f / 500.0f, 1e-6f);
  EXPECT_NEAR(placed.day_number.max_y(), cell.max_y() - 6 * kY, 1e-6f);
  EXPECT_NEAR(placed.day_number.min_y(), cell.min_y() + 14 * kY, 1e-6f);
  EXPECT_NEAR(placed.mark.max_x(), placed.day_number.min_x() - 4 * kX, 1e-6f);
  EXPECT_NEAR(placed.mark.width, 10 * kX, 1e-6f);
  EXPECT_NEAR(placed.mark.max_y(), cell.max_y() - 6 * kY, 1e-6f);
  EXPECT_NEAR(placed.mark.height, 10 * kY, 1e-6f);
}

// The number needs 30.76 device px, or 15.38 logical. Ending at 18 it would begin at 2.62, left of
// the inset at 6, so both the number and the mark start at 6.
TEST(PlaceDayLabel, NarrowCellPutsTheMarkAtTheLeftInset) {
  const Rect cell{0.0f, 0.0f, 24 * kX, 80 * kY};
  const auto placed = place_day_label(cell, kViewport, "28", 12.0f, 10.0f);
  EXPECT_NEAR(placed.day_number.min_x(), cell.min_x() + 6 * kX, 1e-6f);
  EXPECT_NEAR(placed.mark.min_x(), cell.min_x() + 6 * kX, 1e-6f);
  EXPECT_NEAR(placed.mark.max_x(), cell.min_x() + 16 * kX, 1e-6f);
}

TEST(DrawTextInRect, NestsTheLaidOutTextAtTheRectangle) {
  DisplayList list;
  const Rect rect{0.2f, -0.1f, 0.3f, 0.05f};
  draw_text_in_rect(list, rect, "Standup", 12.0f, 15.0f, 0xff000000u, LabelLayout{0, 2, kWeightMedium}, kViewport);
  ASSERT_EQ(list.layers.size(), 1u);
  EXPECT_EQ(list.layers[0].rect, rect);
  ASSERT_EQ(list.layers[0].list.texts.size(), 1u);
  const TextPrimitive& run = list.layers[0].list.texts[0];
  EXPECT_EQ(run.text, "Standup");
  EXPECT_FLOAT_EQ(run.font_size, 24.0f);
  EXPECT_FLOAT_EQ(run.line_height, 30.0f);
  EXPECT_EQ(run.style_bytes[0], 0);
  EXPECT_EQ(run.style_bytes[1], 2);
  EXPECT_EQ(run.style_bytes[2], 1);

  // A rectangle with height but no width must not even leave an empty layer behind.
  DisplayList empty;
  draw_text_in_rect(empty, Rect{0, 0, 0, 0.05f}, "gone", 12.0f, 15.0f, 0xff000000u, {}, kViewport);
  EXPECT_TRUE(empty.draws_nothing());
}

TEST(DisplayListHasContent, LooksThroughNestedAndSharedLists) {
  DisplayList list;
  EXPECT_FALSE(display_list_has_content(list));
  list.layers.emplace_back();
  list.layers.back().list.layers.emplace_back();
  EXPECT_FALSE(display_list_has_content(list)) << "layers of nothing";
  list.vertices.emplace_back();
  EXPECT_FALSE(display_list_has_content(list)) << "vertices without triangles";

  // The new layer's own list stays empty, so only the image reached through the retained list can
  // turn the answer to true.
  auto shared = std::make_shared<DisplayList>();
  shared->images.emplace_back();
  list.layers.emplace_back();
  list.layers.back().retained = RetainedSource{shared, 7};
  EXPECT_TRUE(display_list_has_content(list));

  // The only box sits two layers down, which a search of a single level would miss.
  DisplayList deep;
  deep.layers.emplace_back();
  deep.layers.back().list.layers.emplace_back();
  deep.layers.back().list.layers.back().list.boxes.emplace_back();
  EXPECT_TRUE(display_list_has_content(deep));
}

}  // namespace
}  // namespace qim::vantrel_widgets::vantrel_calendar
