/*
 * Checks the colour conversions, the text forms, the picker's change reporting and recent list,
 * and the two swatch grid functions. Most tests run a table of inputs with worked results, and the
 * picker tests drive a fresh VantrelColourPicker through its setters while a callback records what
 * it reports. One death test covers a callback that changes the colour again.
 */
#include <gtest/gtest.h>

#include "vantrel_widgets/vantrelColourPicker/swatch_grid.h"
#include "vantrel_widgets/vantrelColourPicker/vantrel_colour_picker.h"

namespace qim::vantrel_widgets::vantrel_colour_picker {
namespace {

TEST(ColourPicker, SwatchGridMetrics) {
  struct Case {
    std::uint32_t count;
    // The rows cross the breakpoints: 49 swatches take gap 4 by count as well as by width, 500 and
    // 400 px take 6 and 5, and a width of 10 is treated as 72, so it expects the same gap and size
    // as 100.
    float width, gap, preferred;
  } cases[] = {{49, 300, 4, 24}, {20, 500, 6, 28}, {20, 400, 5, 28}, {10, 100, 4, 18}, {10, 10, 4, 18}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.width);
    const auto g = colour_picker_metrics(c.count, c.width);
    ASSERT_TRUE(g.found);
    EXPECT_EQ(g.gap, c.gap);
    EXPECT_EQ(g.preferred, c.preferred);
    EXPECT_GE(g.columns * g.rows, c.count);
    // Together with the check above, this pins the row count: the grid holds the swatches, and one
    // row fewer would not.
    EXPECT_LT(g.columns * (g.rows - 1), c.count);
    EXPECT_GE(g.swatch, 12.0f);
  }
  EXPECT_FALSE(colour_picker_metrics(0, 300).found);
}

// Red with blue 128 exercises the wrap below zero: (0 - 128) / 255 + 6 = 5.498, times 60 is
// 329.88. Grey and black have no hue, so 0 is expected for them.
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
  // The picker already holds this default colour, so the call returns false and adds nothing to
  // seen. That is why the list below has just one entry.
  EXPECT_FALSE(p.set_colour({0x1F, 0x7A, 0x8C}));
  EXPECT_TRUE(p.set_colour({0x0a, 0xbc, 0xff}));
  EXPECT_EQ(seen, std::vector<std::string>{"#0ABCFF"});
  EXPECT_NEAR(p.hsv().hue, hsv_from_bytes({0x0a, 0xbc, 0xff}).hue, 1e-6);
}

// Remembering a colour again moves it to the front instead of adding a copy. The list runs 1, then
// 2 1, 3 2 1, 2 3 1 and 4 2 3 1; 5 pushes 1 off the end, and the last 4 moves up to give 4 5 2 3.
TEST(ColourPicker, RecentColoursAreFewAndDistinct) {
  VantrelColourPicker p;
  for (std::uint8_t r : {1, 2, 3, 2, 4, 5, 4}) {
    p.set_colour({r, 0, 0});
    p.remember_colour();
  }
  const std::vector<RgbBytes> want = {{4, 0, 0}, {5, 0, 0}, {2, 0, 0}, {3, 0, 0}};
  EXPECT_EQ(p.recent(), want);
}

TEST(ColourPicker, TextsOfTheDefaultAndEdgeColours) {
  struct Case {
    RgbBytes rgb;
    const char *hex, *components;
  } cases[] = {{{31, 122, 140}, "#1F7A8C", "RGB 31, 122, 140"},
               {{0, 0, 0}, "#000000", "RGB 0, 0, 0"},
               {{255, 10, 171}, "#FF0AAB", "RGB 255, 10, 171"}};
  for (const auto& c : cases) {
    EXPECT_EQ(hex_text(c.rgb), c.hex);
    EXPECT_EQ(component_text(c.rgb), c.components);
  }
  EXPECT_EQ(hex_text(VantrelColourPicker().colour()), "#1F7A8C");
}

TEST(ColourPickerDeathTest, AChangeCallbackThatChangesTheColourAgainIsFatal) {
  VantrelColourPicker picker;
  picker.on_change = [&](const std::string&, const RgbBytes& rgb) {
    // The outer change is to red, so 255 + 1 wraps to 0 as a byte. The colour still differs, which
    // makes the inner call notify again instead of returning early.
    picker.set_colour({static_cast<std::uint8_t>(rgb[0] + 1), rgb[1], rgb[2]});
  };
  EXPECT_DEATH(picker.set_hsv(0, 1, 1), "re-entered");
}

// Hues wrap into one turn: 900 is 180, cyan, and -60 is 300, magenta. A half value gives 127.5,
// which rounds up to 128.
TEST(ColourPicker, HsvToBytes) {
  struct Case {
    float h, s, v;
    RgbBytes rgb;
  } cases[] = {
      {0, 1, 1, {255, 0, 0}},       {60, 1, 1, {255, 255, 0}},  {120, 1, 1, {0, 255, 0}},
      {900, 1, 1, {0, 255, 255}},   {240, 1, 1, {0, 0, 255}},   {-60, 1, 1, {255, 0, 255}},
      {200, 0, 0.5f, {128, 128, 128}}, {30, 2, 1.5f, {255, 128, 0}},  // saturation and value clamp
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.h);
    EXPECT_EQ(hsv_to_rgb(c.h, c.s, c.v), c.rgb);
  }
  // Every palette colour survives the round trip through its hue, saturation and value.
  for (const RgbBytes& rgb : VantrelColourPicker().palette) {
    const Hsv hsv = hsv_from_bytes(rgb);
    EXPECT_EQ(hsv_to_rgb(hsv.hue, hsv.saturation, hsv.value), rgb) << hex_text(rgb);
  }
}

TEST(ColourPicker, SetHsvReportsTripleChangesAndCallsBackOnByteChanges) {
  VantrelColourPicker picker;
  std::vector<std::string> changes;
  picker.on_change = [&](const std::string& hex, const RgbBytes&) { changes.push_back(hex); };
  const Hsv start = picker.hsv();
  EXPECT_FALSE(picker.set_hsv(start.hue, start.saturation, start.value));
  // The return value follows the hue, saturation and value triple, while the callback follows the
  // bytes. A nudge of 0.01 degrees changes the first without the second.
  EXPECT_TRUE(picker.set_hsv(start.hue + 0.01f, start.saturation, start.value));  // same bytes
  EXPECT_TRUE(changes.empty());
  EXPECT_TRUE(picker.set_hsv(0, 1, 1));
  EXPECT_EQ(picker.colour(), (RgbBytes{255, 0, 0}));
  EXPECT_EQ(picker.hsv().hue, 0.0f);
  EXPECT_EQ(changes, std::vector<std::string>{"#FF0000"});
}

// For 4 swatches in 100 × 100, two columns leave (100 - 4) / 2 = 48 both ways. For 6 in 300 × 30,
// six columns have 280 / 6 = 46.7 of width each, so the height of 30 sets the size.
TEST(ColourPicker, SwatchGridFittedToAnArea) {
  struct Case {
    std::uint32_t count;
    float width, height;
    std::uint32_t columns, rows;
    float swatch, gap;
  } cases[] = {
      {4, 100, 100, 2, 2, 48, 4},  // a square area takes a square grid
      {6, 300, 30, 6, 1, 30, 4},   // a low strip takes one row
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.count);
    const SwatchGrid g = colour_swatch_grid_fit(c.count, c.width, c.height);
    ASSERT_TRUE(g.found);
    EXPECT_EQ(g.columns, c.columns);
    EXPECT_EQ(g.rows, c.rows);
    EXPECT_NEAR(g.swatch, c.swatch, 1e-4f);
    EXPECT_EQ(g.gap, c.gap);
  }
  // The palette in a picker's main area: every swatch fits, none below 12.
  const SwatchGrid palette = colour_swatch_grid_fit(49, 368, 320);
  ASSERT_TRUE(palette.found);
  EXPECT_EQ(palette.gap, 4.0f);
  EXPECT_GE(palette.columns * palette.rows, 49u);
  // The small allowance absorbs float rounding, as the swatch size comes from a division and is
  // multiplied back up here.
  EXPECT_LE(palette.columns * palette.swatch + (palette.columns - 1) * palette.gap, 368.0f + 1e-3f);
  EXPECT_LE(palette.rows * palette.swatch + (palette.rows - 1) * palette.gap, 320.0f + 1e-3f);
  EXPECT_FALSE(colour_swatch_grid_fit(0, 368, 320).found);
}

}  // namespace
}  // namespace qim::vantrel_widgets::vantrel_colour_picker
