// `./scripts/run --local` in Classic Dark, read from the window's pixels as
// a person sees them: the month grid is dark, the day numbers read on its
// cells at body-text contrast (4.5:1), and the bottom bar's "+" shows its
// icon on its accent face at the contrast icons need (3:1).

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>

#include "testing/local_services/tests/local_window_run.h"
#include "vantrel_colour/contrast.h"
#include "vantrel_colour/theme_text_pairs.h"
#include "vantrel_icon/linear_colour.h"
#include "vantrel_theme/theme.h"

namespace tavik::testing {
namespace {

namespace colour = qim::vantrel_colour;

qim::vantrel_theme::Rgba linear(const Rgb& p) {
  return qim::vantrel_icon::colour_unpack_linear(
      qim::vantrel_theme::pack_rgba(std::uint8_t(p.r), std::uint8_t(p.g), std::uint8_t(p.b)));
}

/// What a box of the window shows: the colour most of it has (its fill),
/// and the contrast of the pixel in its band `from`..`to` (rows of the box)
/// that stands out most from that fill (the core of a glyph or an icon).
struct BoxReading {
  Rgb fill;
  float strongest = 1;
};
BoxReading read_box(const std::vector<Rgb>& box, int w, int h, int from, int to) {
  std::map<std::uint32_t, int> counts;
  for (const Rgb& p : box) ++counts[std::uint32_t(p.r) << 16 | std::uint32_t(p.g) << 8 | std::uint32_t(p.b)];
  const auto most = std::max_element(counts.begin(), counts.end(),
                                     [](const auto& a, const auto& b) { return a.second < b.second; });
  BoxReading out;
  out.fill = {int(most->first >> 16), int(most->first >> 8 & 0xff), int(most->first & 0xff)};
  const auto fill = linear(out.fill);
  for (int row = std::max(from, 0); row < std::min(to, h); ++row)
    for (int col = 0; col < w; ++col)
      out.strongest = std::max(out.strongest, colour::contrast_ratio(linear(box[std::size_t(row * w + col)]), fill));
  return out;
}

class DarkThemeWindowRun : public LocalServicesWindowRun {};

TEST_F(DarkThemeWindowRun, ClassicDarkShowsADarkMonthWithReadableDayNumbersAndPlus) {
  // Signed in in the light theme the sign-in steps know, then started again
  // in Classic Dark on the stored sign-in.
  start();
  ASSERT_TRUE(find_window(app)) << "no window";
  ASSERT_TRUE(sign_in(printed["demo e-mail"], printed["demo password"]));
  ASSERT_TRUE(app.stop());
  ASSERT_TRUE(store_theme(app.dir / "data", dir / "state", qim_app_shared::local_settings::ThemeChoice::classic_dark));
  LocalAppRun dark;
  dark.dir = app.dir;
  dark.start(dir / "state");
  driven = &dark;
  const StopsAtEnd stop_at_end{dark};
  ASSERT_TRUE(find_window(dark)) << "no window after the restart";
  // The month's weekday band comes once the page is up; it is no longer the light theme's.
  ASSERT_TRUE(wait_until([&] { return !pixel(20, 103).near(Rgb{0, 0, 0}, 8); }, 60s));
  ASSERT_TRUE(dark.wait_idle());
  screenshot("classic-dark-month");
  EXPECT_FALSE(pixel(20, 103).near(kMonthWeekdayBand, 24));

  // Each day cell of the grid's third and fourth weeks: its fill dark, its
  // number (in the cell's top band) readable on it.
  const int column_width = width / kMonthColumns;
  int cells = 0;
  for (int row = 2; row < 4; ++row) {
    for (int column = 0; column < kMonthColumns; ++column) {
      SCOPED_TRACE("row " + std::to_string(row) + ", column " + std::to_string(column));
      const int left = column * column_width + 3, top = kMonthGridTop + row * kMonthRowHeight + 2;
      const int w = column_width - 6, h = kMonthRowHeight - 4;
      const auto box = display->area(x(left), y(top), w, h);
      ASSERT_EQ(box.size(), std::size_t(w * h));
      const BoxReading cell = read_box(box, w, h, 0, 26);
      EXPECT_LT(colour::luminance(linear(cell.fill)), 0.05f) << cell.fill.r << "," << cell.fill.g << "," << cell.fill.b;
      EXPECT_GE(cell.strongest, colour::kBodyTextContrast);
      ++cells;
    }
  }
  EXPECT_EQ(cells, 14);

  // The bottom bar's last button, the "+", 14 px in from the right edge.
  constexpr int kButton = 44, kBarFromBottom = 30;
  const int plus_left = width - 14 - kButton, plus_top = height - kBarFromBottom - 14;
  const auto plus = display->area(x(plus_left + 4), y(plus_top), kButton - 8, 28);
  ASSERT_EQ(plus.size(), std::size_t((kButton - 8) * 28));
  const BoxReading face = read_box(plus, kButton - 8, 28, 0, 28);
  EXPECT_GE(face.strongest, colour::kLargeTextContrast) << face.fill.r << "," << face.fill.g << "," << face.fill.b;
}

}  // namespace
}  // namespace tavik::testing
