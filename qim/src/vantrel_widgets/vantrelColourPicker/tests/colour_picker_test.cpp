#include <gtest/gtest.h>

#include "vantrel_widgets/vantrelColourPicker/swatch_grid.h"
#include "vantrel_widgets/vantrelColourPicker/vantrel_colour_picker.h"

namespace qim::vantrel_widgets::vantrel_colour_picker {
namespace {

TEST(ColourPicker, SwatchGridMetrics) {
  struct Case {
    std::uint32_t count;
    float width, gap, preferred;
  } cases[] = {{49, 300, 4, 24}, {20, 500, 6, 28}, {20, 400, 5, 28}, {10, 100, 4, 18}, {10, 10, 4, 18}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.width);
    const auto g = colour_picker_metrics(c.count, c.width);
    ASSERT_TRUE(g.found);
    EXPECT_EQ(g.gap, c.gap);
    EXPECT_EQ(g.preferred, c.preferred);
    EXPECT_GE(g.columns * g.rows, c.count);
    EXPECT_LT(g.columns * (g.rows - 1), c.count);
    EXPECT_GE(g.swatch, 12.0f);
  }
  EXPECT_FALSE(colour_picker_metrics(0, 300).found);
}

TEST(ColourPicker, HueSaturationValue) {
  struct Case {
    RgbBytes rgb;
    float h, s, v;
  } cases[] = {
      {{255, 0, 0}, 0, 1, 1},     {{0, 255, 0}, 120, 1, 1}, {{0, 0, 255}, 240, 1, 1},
      {{255, 0, 128}, 329.88f, 1, 1}, {{128, 128, 128}, 0, 0, 128 / 255.0f}, {{0, 0, 0}, 0, 0, 0},
  };
  for (const auto& c : cases) {
    const Hsv h = hsv_from_bytes(c.rgb);
    EXPECT_NEAR(h.hue, c.h, 0.01f);
    EXPECT_NEAR(h.saturation, c.s, 1e-5);
    EXPECT_NEAR(h.value, c.v, 1e-5);
  }
}

TEST(ColourPicker, SetColourReportsChangesOnly) {
  VantrelColourPicker p;
  EXPECT_EQ(p.palette.size(), 49u);
  EXPECT_EQ(hex_text(p.colour()), "#1F7A8C");
  std::vector<std::string> seen;
  p.on_change = [&](const std::string& text, const RgbBytes&) { seen.push_back(text); };
  EXPECT_FALSE(p.set_colour({0x1F, 0x7A, 0x8C}));
  EXPECT_TRUE(p.set_colour({0x0a, 0xbc, 0xff}));
  EXPECT_EQ(seen, std::vector<std::string>{"#0ABCFF"});
  EXPECT_NEAR(p.hsv().hue, hsv_from_bytes({0x0a, 0xbc, 0xff}).hue, 1e-6);
}

TEST(ColourPicker, RecentColoursAreFewAndDistinct) {
  VantrelColourPicker p;
  for (std::uint8_t r : {1, 2, 3, 2, 4, 5, 4}) {
    p.set_colour({r, 0, 0});
    p.remember_recent_colour();
  }
  const std::vector<RgbBytes> want = {{4, 0, 0}, {5, 0, 0}, {2, 0, 0}, {3, 0, 0}};
  EXPECT_EQ(p.recent(), want);
}

}  // namespace
}  // namespace qim::vantrel_widgets::vantrel_colour_picker
