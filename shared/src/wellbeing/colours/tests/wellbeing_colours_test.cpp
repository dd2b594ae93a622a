/*
 * Checks the wellbeing colours against values worked out by hand: the sRGB conversion, the nine
 * state colours with their fallbacks, and the choice of a row's column. Components may differ by
 * 1e-5, since the conversion uses floating-point powers.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "wellbeing/colours/wellbeing_colours.h"

namespace qim::vantrel_theme::wellbeing {
namespace {

void expect_colour_near(const Rgba& got, const Rgba& want) {
  for (int i = 0; i < 4; ++i) EXPECT_NEAR(got[i], want[i], 1e-5f) << "component " << i;
}

TEST(WellbeingColours, LinearColourUsesTheSrgbCurve) {
  // 10/255 is about 0.039, on the curve's straight part, so it is only divided by 12.92; 0 and 255
  // map to 0 and 1.
  expect_colour_near(linear_colour({0, 255, 10}), {0.0f, 1.0f, 10.0f / 255.0f / 12.92f, 1.0f});
  // 128/255 lies above the linear toe: ((v + 0.055) / 1.055)^2.4.
  expect_colour_near(linear_colour({128, 128, 128}), {0.2158605f, 0.2158605f, 0.2158605f, 1.0f});
}

TEST(WellbeingColours, ActivityColoursFallBackAndMixTowardsTheActivity) {
  const auto fallback = wellbeing_activity_colour("not a colour", "");
  const auto given = wellbeing_activity_colour("#5DADEC", "#DEDEDE");
  for (int i = 0; i < 9; ++i) expect_colour_near(fallback[i], given[i]);

  const auto c = wellbeing_activity_colour("#FF0000", "#000000");
  const Rgba a{1, 0, 0, 1}, n{0, 0, 0, 1};
  // The fourth colour is the mix: 0 + 0.35 * (1 - 0) = 0.35 in red.
  const std::vector<Rgba> want{a, n, a, {0.35f, 0, 0, 1}, n, n, n, n, a};
  for (int i = 0; i < 9; ++i) {
    SCOPED_TRACE(i + 1);
    expect_colour_near(c[i], want[i]);
  }
}

TEST(WellbeingColours, RowColourIsTheEighthColumn) {
  std::vector<std::string> row(7, "#FFFFFF");
  EXPECT_FALSE(row_colour(row)) << "seven columns";
  row.push_back("#FFFFFF");
  ASSERT_TRUE(row_colour(row));
  expect_colour_near(*row_colour(row), {1, 1, 1, 1});
  // Five digits do not parse, so the column is present but gives no colour.
  row[7] = "#12345";
  EXPECT_FALSE(row_colour(row));
}

}  // namespace
}  // namespace qim::vantrel_theme::wellbeing
