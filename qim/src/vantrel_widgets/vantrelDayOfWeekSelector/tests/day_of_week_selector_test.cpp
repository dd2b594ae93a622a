/*
 * Checks the selector's defaults, day filtering, taps and sizes. Days are numbered 1 to 7 from
 * Monday and stored as bits 0 to 6, so 0b0000100 is Wednesday. The theme is shared by the whole
 * process, so the first test, which changes it, sets a default one again at its end.
 */
#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "vantrel_widgets/vantrelDayOfWeekSelector/vantrel_day_of_week_selector.h"

namespace qim::vantrel_widgets::vantrel_day_of_week_selector {
namespace {

TEST(DayOfWeekSelector, BuiltFromMondayToSundayWithTheThemeStyle) {
  vantrel_theme::Theme t = vantrel_theme::theme();
  t.row_height = 32.0f;  // below the 40 px floor
  // Must come before the selector is built, which takes its cell size and colours from the theme
  // at that point.
  vantrel_theme::set_theme(t, false);
  const VantrelDayOfWeekSelector s;
  EXPECT_EQ(s.full_labels.front(), "Monday");
  EXPECT_EQ(s.full_labels.back(), "Sunday");
  EXPECT_EQ(s.short_labels, (std::array<std::string, 7>{"M", "T", "W", "T", "F", "S", "S"}));
  EXPECT_EQ(s.cell_size, 40.0f);
  EXPECT_EQ(s.selected_fill[3], 1.0f);
  EXPECT_EQ(s.divider.kind, 0);
  EXPECT_EQ(s.divider.colour, t.surface_border);
  EXPECT_TRUE(s.multiple);
  EXPECT_EQ(s.selected_days, 0);
  vantrel_theme::set_theme(vantrel_theme::Theme{}, false);
}

// Invalid days are skipped and repeats count once. With multiple off, the first valid day wins: of
// 9, 0, 5 and 2 that is 5, bit 4.
TEST(DayOfWeekSelector, SelectedDaysKeepOnlyDaysOneToSeven) {
  struct Case {
    bool multiple;
    std::vector<std::int64_t> days;
    std::uint8_t want;
  } cases[] = {
      {true, {1, 7}, 0b1000001},
      {true, {0, 8, -1, 3}, 0b0000100},
      {true, {0, 3, 9, 3}, 0b0000100},
      {true, {}, 0},
      {false, {3, 5}, 0b0000100},
      {false, {9, 0, 5, 2}, 0b0010000},
      {false, {8}, 0},
  };
  for (const auto& k : cases) {
    VantrelDayOfWeekSelector s;
    s.multiple = k.multiple;
    s.selected_days = 0b1111111;  // cleared first
    EXPECT_EQ(std::move(s).with_selected_days(k.days).selected_days, k.want);
  }
}

constexpr LayoutContext kViewport{700.0f, 700.0f, 1.0f};
const Rect kRow{0.0f, 0.0f, 1.4f, 0.2f};  // seven cells of 0.2

// The row is centred on 0 and runs from -0.7 to 0.7, so x = 0.4 lies 5.5 cells from the left, in
// Saturday's cell. The right edge gives exactly 7 and has to count as Sunday. Choosing the
// selected day again in single mode still uses the tap but reports nothing.
TEST(DayOfWeekSelector, TapsToggleOrReplaceTheDayUnderThePoint) {
  struct Case {
    const char* name;
    bool multiple, vertical;
    std::uint8_t before;
    float x, y;
    std::uint8_t after;
    std::optional<std::vector<std::uint8_t>> reported;
  } cases[] = {
      {"toggle on", true, false, 0b0000001, 0.0f, 0.0f, 0b0001001, std::vector<std::uint8_t>{1, 4}},
      {"toggle the last off", true, false, 0b0001000, 0.0f, 0.0f, 0, std::vector<std::uint8_t>{}},
      {"right edge is Sunday", true, false, 0, 0.7f, 0.0f, 0b1000000, std::vector<std::uint8_t>{7}},
      {"single replaces", false, false, 0b0000001, 0.4f, 0.05f, 0b0100000, std::vector<std::uint8_t>{6}},
      {"single again: no change", false, false, 0b0100000, 0.4f, 0.0f, 0b0100000, std::nullopt},
      {"vertical: Monday on top", true, true, 0, 0.0f, 0.65f, 0b0000001, std::vector<std::uint8_t>{1}},
  };
  for (const Case& c : cases) {
    VantrelDayOfWeekSelector s;
    s.multiple = c.multiple;
    s.vertical = c.vertical;
    s.selected_days = c.before;
    std::optional<std::vector<std::uint8_t>> seen;
    s.on_change = [&](const std::vector<std::uint8_t>& days) { seen = days; };
    const Rect r = c.vertical ? Rect{0.0f, 0.0f, 0.2f, 1.4f} : kRow;
    EXPECT_TRUE(s.tap(c.x, c.y, r, kViewport)) << c.name;
    EXPECT_EQ(s.selected_days, c.after) << c.name;
    EXPECT_EQ(seen, c.reported) << c.name;
  }
  VantrelDayOfWeekSelector s;
  EXPECT_FALSE(s.tap(0.0f, 0.3f, kRow, kViewport)) << "outside";
}

// Seven cells of 32 px make 224. A vertical selector is one cell wide, hence a seventh of the
// horizontal width, and its height comes from cell_size, not from the labels.
TEST(DayOfWeekSelector, NarrowLabelsGiveCellsOf32Pixels) {
  VantrelDayOfWeekSelector s;
  EXPECT_EQ(s.intrinsic_width(kViewport), 224.0f) << "one-letter labels";
  s.use_full_labels = true;
  const float wide = *s.intrinsic_width(kViewport);
  EXPECT_GT(wide, 224.0f);
  s.vertical = true;
  EXPECT_EQ(*s.intrinsic_width(kViewport) * 7.0f, wide);
  EXPECT_EQ(s.height_for_width(100.0f, kViewport), 7.0f * s.cell_size);
}

}  // namespace
}  // namespace qim::vantrel_widgets::vantrel_day_of_week_selector
