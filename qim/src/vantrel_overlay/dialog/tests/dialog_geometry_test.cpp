/*
 * Checks the dialog arithmetic without a window or controller: button widths in a single row,
 * button rows that wrap, and the size of the dialog in its different modes.
 */
#include <gtest/gtest.h>

#include "vantrel_overlay/dialog/dialog_geometry.h"

namespace qim::vantrel_overlay::dialog {
namespace {

TEST(DialogButtons, OneRowSharesTheWidthWithinItsLimits) {
  struct Case {
    std::size_t count;
    float width;
    float each;
  };
  // A gap of 12 comes off between neighbours and the rest is shared equally: (400 - 24) / 3, (150
  // - 12) / 2 = 69. A single button stops at 140 instead of filling 400, and no buttons give an
  // empty list.
  const Case cases[] = {{3, 400, 376.0f / 3}, {2, 150, 69}, {1, 400, 140}, {2, 190, 89}, {2, 184, 86}, {0, 100, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.count << " in " << c.width);
    const std::vector<float> widths = dialog_row_button_widths(c.count, c.width);
    ASSERT_EQ(widths.size(), c.count);
    for (float w : widths) EXPECT_NEAR(w, c.each, 1e-4f);
  }
}

TEST(DialogButtons, WrappedRowsFillTheWidth) {
  const float natural[] = {100, 200, 150};
  // 100 + 12 + 200 = 312 fits in 320, and the 8 left over is split equally into 104 and 204. The
  // 150 would not fit beside them, so it starts a row and takes all of it. In the second call 20
  // counts as 86 and 500 is cut to 300.
  const auto rows = dialog_wrap_buttons(natural, 320);
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows[0], (std::vector<WrappedButton>{{0, 104}, {1, 204}}));
  EXPECT_EQ(rows[1], (std::vector<WrappedButton>{{2, 320}}));
  const float narrow[] = {20, 500};
  const auto small = dialog_wrap_buttons(narrow, 300);
  ASSERT_EQ(small.size(), 2u);  // 86 + 12 + 300 passes 300
  EXPECT_EQ(small[0], (std::vector<WrappedButton>{{0, 300}}));
  EXPECT_EQ(small[1], (std::vector<WrappedButton>{{1, 300}}));
}

TEST(DialogSize, ModesPickTheirWidthAndHeight) {
  const std::array<float, 2> window{1000, 800};
  // The height is half the width passed in, so an expected height also tells which width was
  // measured: a natural 700 limited to 480 gives 240, not 350.
  const auto measured = [](float w) { return w / 2; };  // a body that gets shorter as it widens
  struct Case {
    const char* name;
    DialogSizing sizing;
    float natural;
    std::array<float, 2> want;
  };
  const Insets margins{20, 20, 20, 20};
  // A height of 0 in a minimum or maximum sets no limit. Margins are taken off the window in the
  // fill modes, 1000 - 40 = 960 and 800 - 40 = 760, before a maximum applies.
  const Case cases[] = {
      {"content takes the natural width, clamped", {.min_size = {{240, 0}}, .max_size = {{480, 0}}}, 300, {300, 150}},
      {"content narrower than the minimum", {.min_size = {{240, 0}}, .max_size = {{480, 0}}}, 100, {240, 120}},
      {"content wider than the maximum", {.min_size = {{240, 0}}, .max_size = {{480, 0}}}, 700, {480, 240}},
      {"explicit size wins in content mode", {.explicit_size = {{360, 200}}}, 700, {360, 200}},
      {"preference uses the placement's size", {.placement_size = {500, 0}, .mode = DialogSizeMode::ContentWithPreference},
       300, {500, 250}},
      {"fill width takes the room", {.margins = margins, .mode = DialogSizeMode::FillWidth}, 300, {960, 480}},
      {"fill width with a maximum", {.max_size = {{600, 0}}, .mode = DialogSizeMode::FillWidth}, 300, {600, 300}},
      {"fill height", {.margins = margins, .mode = DialogSizeMode::FillHeight}, 300, {300, 760}},
      {"fill", {.margins = margins, .max_size = {{700, 500}}, .mode = DialogSizeMode::Fill}, 0, {700, 500}},
      {"minimum beats a small room", {.min_size = {{1200, 0}}}, 300, {1200, 600}},
      {"zero natural width falls back to 150", {}, 0, {150, 75}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(dialog_size(c.sizing, window, c.natural, measured), c.want);
  }
}

}  // namespace
}  // namespace qim::vantrel_overlay::dialog
