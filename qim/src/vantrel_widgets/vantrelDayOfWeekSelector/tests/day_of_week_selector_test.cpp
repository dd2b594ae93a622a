#include <gtest/gtest.h>

#include <vector>

#include "vantrel_widgets/vantrelDayOfWeekSelector/vantrel_day_of_week_selector.h"

namespace qim::vantrel_widgets::vantrel_day_of_week_selector {
namespace {

TEST(DayOfWeekSelector, BuiltFromMondayToSundayWithTheThemeStyle) {
  vantrel_theme::Theme t = vantrel_theme::theme();
  t.row_height = 32.0f;  // below the 40 px floor
  vantrel_theme::set_theme(t, false);
  const VantrelDayOfWeekSelector s;
  EXPECT_EQ(s.day_names.front(), "Monday");
  EXPECT_EQ(s.day_names.back(), "Sunday");
  EXPECT_EQ(s.short_names, (std::array<std::string, 7>{"M", "T", "W", "T", "F", "S", "S"}));
  EXPECT_EQ(s.style.cell_height, 40.0f);
  EXPECT_EQ(s.style.selected_fill[3], 1.0f);
  EXPECT_EQ(s.style.border.kind, 0);
  EXPECT_EQ(s.style.border.colour, t.surface_border);
  EXPECT_EQ(s.selection, DaySelection::Multiple);
  EXPECT_EQ(s.selected_days, 0);
  vantrel_theme::set_theme(vantrel_theme::Theme{}, false);
}

TEST(DayOfWeekSelector, SelectedDaysKeepOnlyDaysOneToSeven) {
  struct Case {
    DaySelection selection;
    std::vector<std::int64_t> days;
    std::uint8_t want;
  } cases[] = {
      {DaySelection::Multiple, {1, 7}, 0b1000001},
      {DaySelection::Multiple, {0, 8, -1, 3}, 0b0000100},
      {DaySelection::Multiple, {}, 0},
      {DaySelection::Single, {3, 5}, 0b0000100},
      {DaySelection::Single, {9, 0, 5, 2}, 0b0010000},
      {DaySelection::Single, {8}, 0},
  };
  for (const auto& k : cases) {
    VantrelDayOfWeekSelector s;
    s.selection = k.selection;
    s.selected_days = 0b1111111;  // cleared first
    EXPECT_EQ(std::move(s).with_selected_days(k.days).selected_days, k.want);
  }
}

}  // namespace
}  // namespace qim::vantrel_widgets::vantrel_day_of_week_selector
