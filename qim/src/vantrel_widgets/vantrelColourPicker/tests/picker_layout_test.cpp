/*
 * Checks the picker's geometry without drawing anything. A PickerShape goes into
 * colour_picker_layout, whose boxes are compared with hand-worked numbers and then used for hit
 * regions, swatch boxes and positions applied to a real picker. The shape passed with a position
 * must be the one its layout was made from, since the swatch boxes are worked out from both. The
 * last test closes the loop by feeding the self-sized height back into the layout.
 */
#include <gtest/gtest.h>

#include "vantrel_widgets/vantrelColourPicker/picker_layout.h"
#include "vantrel_widgets/vantrelColourPicker/vantrel_colour_picker.h"

namespace qim::vantrel_widgets::vantrel_colour_picker {
namespace {

using Mode = ColourPickerMode;

// The wanted numbers are in the order x, y, width, height.
void expect_box(const PickerBox& b, std::array<float, 4> want) {
  EXPECT_NEAR(b.x, want[0], 1e-3f);
  EXPECT_NEAR(b.y, want[1], 1e-3f);
  EXPECT_NEAR(b.width, want[2], 1e-3f);
  EXPECT_NEAR(b.height, want[3], 1e-3f);
}

// Margins are 16 at the sides, 88 above and 12 below, so 400 × 420 leaves 368 × 320. Two recent
// colours take 48 plus a gap of 16, leaving 256. The square gives up three bars and three gaps:
// 368 - 3 × 24 - 3 × 12 = 260. At height 300 it is 200, and the 60 px left over is halved, which
// moves it from 16 to 46.
TEST(PickerLayout, MainAreaAndBarsByMode) {
  struct Case {
    PickerShape shape;
    std::array<float, 4> main;
    float first_bar_x, bar_width;
  } cases[] = {
      {{400, 420, Mode::Palette, false, false, 49, 0}, {16, 88, 368, 320}, 0, 0},
      {{400, 420, Mode::Palette, false, false, 49, 2}, {16, 88, 368, 256}, 0, 0},  // room for the recent row
      {{400, 120, Mode::Palette, false, false, 49, 0}, {16, 88, 368, 72}, 0, 0},   // never below 72
      {{400, 420, Mode::AnyColour, false, false, 49, 0}, {16, 88, 260, 260}, 288, 24},
      {{400, 300, Mode::AnyColour, false, false, 49, 0}, {46, 88, 200, 200}, 258, 24},  // height-bound square, centred
      {{200, 420, Mode::AnyColour, false, false, 49, 0}, {16, 88, 90, 90}, 114, 18},    // narrow: thin bars, small gaps
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.shape.width << "x" << c.shape.height << " recent " << c.shape.recent_count);
    const ColourPickerLayout l = colour_picker_layout(c.shape);
    expect_box(l.main, c.main);
    if (c.shape.mode == Mode::AnyColour) {
      // The 32 is both side margins. A width of 200 leaves 168, under 260, so gaps are 8 and the
      // square is 168 - 3 × 18 - 3 × 8 = 90.
      const float gap = c.shape.width - 32 < 260 ? 8 : 12;
      for (std::size_t i = 0; i < 3; ++i) {
        expect_box(l.bars[i], {c.first_bar_x + i * (c.bar_width + gap), 88, c.bar_width, c.main[3]});
      }
    }
  }
}

TEST(PickerLayout, ToggleTextsAndRecentRow) {
  const ColourPickerLayout with_toggle = colour_picker_layout({400, 420, Mode::Palette, true, false, 49, 0});
  ASSERT_TRUE(with_toggle.toggle);
  // The toggle sits against the right margin, 400 - 16 - 36 = 348, and the texts end 8 px before
  // it, at 340.
  expect_box(*with_toggle.toggle, {348, 16, 36, 36});
  expect_box(with_toggle.hex_text, {76, 17, 264, 22});
  expect_box(with_toggle.component_text, {76, 40, 264, 18});
  EXPECT_FALSE(with_toggle.recent);

  const ColourPickerLayout narrow = colour_picker_layout({50, 200, Mode::Palette, true, false, 49, 0});
  // At width 50 the same sum would give -2, so the toggle is held at the left margin and no width
  // remains for the text. Without a toggle the text keeps a width of 64.
  EXPECT_EQ(narrow.toggle->x, 16.0f);
  EXPECT_EQ(narrow.hex_text.width, 0.0f);
  EXPECT_EQ(colour_picker_layout({50, 200, Mode::Palette, false, false, 49, 0}).hex_text.width, 64.0f);

  // In palette mode the recent row is anchored to the bottom: 420 - 12 - 48 = 360.
  expect_box(*colour_picker_layout({400, 420, Mode::Palette, false, false, 49, 2}).recent, {16, 360, 368, 48});

  // Self-sizing and free picking stack the recent colours 16 below the main area.
  const float block = recent_block_height(49, 3, 368);
  EXPECT_GT(block, 0.0f);
  for (const Mode mode : {Mode::Palette, Mode::AnyColour}) {
    // The height of 1000 is ample, so it does not limit the square, and the recent block's place
    // depends on the main area alone.
    const ColourPickerLayout l = colour_picker_layout({400, 1000, mode, false, true, 49, 3});
    ASSERT_TRUE(l.recent);
    expect_box(*l.recent, {16, 88 + l.main.height + 16, 368, block});
  }
  // A tight height shrinks the square to leave room for the recent colours.
  const ColourPickerLayout tight = colour_picker_layout({400, 300, Mode::AnyColour, false, false, 49, 3});
  // What remains after the top 88, the 16 above the recent block, the block itself and the bottom
  // margin of 12.
  EXPECT_NEAR(tight.main.height, 300 - 88 - 16 - block - 12, 1e-3f);
}

TEST(PickerLayout, HitRegions) {
  // One free-picking layout serves the whole table, including the palette rows. In palette mode
  // the bars are ignored, so x 300 hits nothing because the main box ends at 276. The value bar
  // spans 360 to 384 and its right edge counts as inside, while 350 falls in the gap after the
  // saturation bar.
  const ColourPickerLayout any = colour_picker_layout({400, 420, Mode::AnyColour, false, false, 49, 2});
  struct Case {
    Mode mode;
    float x, y;
    std::optional<PickerRegion> region;
  } cases[] = {
      {Mode::AnyColour, 20, 100, PickerRegion::Square},    {Mode::Palette, 20, 100, PickerRegion::Palette},
      {Mode::AnyColour, 288, 88, PickerRegion::Hue},       {Mode::AnyColour, 330, 100, PickerRegion::Saturation},
      {Mode::AnyColour, 384, 100, PickerRegion::Value},    {Mode::AnyColour, 350, 100, std::nullopt},
      {Mode::Palette, 300, 100, std::nullopt},             {Mode::AnyColour, 20, any.recent->y + 1, PickerRegion::Recent},
      {Mode::AnyColour, 10, 10, std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.x << "," << c.y);
    EXPECT_EQ(colour_picker_hit_region(any, c.mode, c.x, c.y), c.region);
  }
}

// Bars read y only, so the x of 0 in their rows does not matter. On the 260-high bars, 130 down is
// half of 360 degrees, 195 down leaves a saturation of 1 - 0.75 = 0.25, and 65 down leaves a value
// of 0.75.
TEST(PickerLayout, PositionsSetTheColourOfTheirRegion) {
  const PickerShape shape{400, 420, Mode::AnyColour, false, false, 49, 0};
  const ColourPickerLayout l = colour_picker_layout(shape);  // square (16, 88, 260, 260)
  struct Case {
    PickerRegion region;
    float x, y;
    float hue, saturation, value;
  } cases[] = {
      {PickerRegion::Square, 16, 88, 0, 0, 1},          // top left: white
      {PickerRegion::Square, 276, 348, 0, 1, 0},        // bottom right: black
      {PickerRegion::Square, -50, 900, 0, 0, 0},        // dragged outside: clamped
      {PickerRegion::Hue, 0, 88 + 130, 180, 1, 1},      // half way down the hue bar
      {PickerRegion::Hue, 0, 900, 359.999f, 1, 1},      // below its end
      {PickerRegion::Saturation, 0, 88 + 195, 0, 0.25f, 1},
      {PickerRegion::Value, 0, 88 + 65, 0, 1, 0.75f},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << static_cast<int>(c.region) << " " << c.x << "," << c.y);
    VantrelColourPicker p;
    // Starting from pure red gives the components that a region leaves alone known values, and
    // makes each row's position a real change, so apply_position must return true.
    p.set_hsv(0, 1, 1);
    EXPECT_TRUE(p.apply_position(c.region, c.x, c.y, shape, l));
    EXPECT_NEAR(p.hsv().hue, c.hue, 1e-3f);
    EXPECT_NEAR(p.hsv().saturation, c.saturation, 1e-5f);
    EXPECT_NEAR(p.hsv().value, c.value, 1e-5f);
    EXPECT_EQ(p.colour(), hsv_to_rgb(c.hue, c.saturation, c.value));
  }
}

TEST(PickerLayout, SwatchesPickTheirColour) {
  VantrelColourPicker p;
  const PickerShape shape{400, 420, Mode::Palette, false, false, 49, 0};
  const ColourPickerLayout l = colour_picker_layout(shape);
  const std::vector<PickerBox> boxes = colour_swatch_boxes(shape, l, false);
  ASSERT_EQ(boxes.size(), 49u);
  // The far corner of a box counts as contained, so a swatch may touch the edge of the main area.
  for (const PickerBox& b : boxes) EXPECT_TRUE(l.main.contains(b.x + b.width, b.y + b.height));
  // Aims at the bottom left corner of the last swatch, which also shows that edges are part of a
  // swatch.
  EXPECT_TRUE(p.apply_position(PickerRegion::Palette, boxes[48].x, boxes[48].y + boxes[48].height, shape, l));
  EXPECT_EQ(hex_text(p.colour()), "#929EAB");
  // The middle of the gap between the first two swatches, where a press must leave the colour
  // alone.
  const float between = boxes[0].x + boxes[0].width + 0.5f * (boxes[1].x - boxes[0].x - boxes[0].width);
  EXPECT_FALSE(p.apply_position(PickerRegion::Palette, between, boxes[0].y + 1, shape, l));  // the gap

  // Recent swatches rest on the bottom of the 48-high row.
  p.remember_colour();
  // The palette colour was remembered first, so the newer one takes index 0 and pushes it to index
  // 1, the swatch pressed below.
  p.set_colour({1, 2, 3});
  p.remember_colour();
  const PickerShape with_recent{400, 420, Mode::Palette, false, false, 49, 2};
  const ColourPickerLayout lr = colour_picker_layout(with_recent);
  const std::vector<PickerBox> recent = colour_swatch_boxes(with_recent, lr, true);
  ASSERT_EQ(recent.size(), 2u);
  EXPECT_NEAR(recent[0].y + recent[0].height, lr.recent->y + 48, 1e-3f);
  EXPECT_EQ(recent[0].x, 16.0f);
  EXPECT_TRUE(p.apply_position(PickerRegion::Recent, recent[1].x + 1, recent[1].y + 1, with_recent, lr));
  EXPECT_EQ(hex_text(p.colour()), "#929EAB");
}

TEST(PickerLayout, SelfSizing) {
  struct Case {
    Mode mode;
    std::uint32_t palette, recent;
    float width;
  } widths[] = {
      {Mode::AnyColour, 49, 0, 360},
      {Mode::Palette, 49, 4, 252},   // 7 columns: 7 × 24 + 6 × 4 + 32 = 224, raised to 252
      {Mode::Palette, 144, 0, 364},  // 12 columns: 12 × 24 + 11 × 4 + 32
      {Mode::Palette, 49, 12, 375},  // twelve recent colours: 12 × 24 + 11 × 5 + 32
  };
  for (const auto& c : widths) {
    SCOPED_TRACE(testing::Message() << c.palette << " " << c.recent);
    EXPECT_EQ(colour_picker_preferred_width(c.mode, c.palette, c.recent), c.width);
  }

  // The shape's own width and height are 0 here: the width comes from the second argument, and the
  // height is what is being asked for.
  EXPECT_EQ(colour_picker_height_for_width({0, 0, Mode::AnyColour, false, true, 49, 0}, 400), 88 + 260 + 12);
  // The height asked for holds the laid-out main area and recent row exactly.
  for (const Mode mode : {Mode::Palette, Mode::AnyColour}) {
    for (const std::uint32_t recent : {0u, 3u}) {
      SCOPED_TRACE(testing::Message() << static_cast<int>(mode) << " " << recent);
      PickerShape shape{400, 0, mode, false, true, 49, recent};
      // The height starts at 0 and is filled in from the answer, so laying out the finished shape
      // shows that both functions agree on the bottom edge, with and without recent colours.
      shape.height = colour_picker_height_for_width(shape, 400);
      const ColourPickerLayout l = colour_picker_layout(shape);
      const float bottom = l.recent ? l.recent->y + l.recent->height : l.main.y + l.main.height;
      EXPECT_NEAR(shape.height, bottom + 12, 1e-3f);
    }
  }
}

}  // namespace
}  // namespace qim::vantrel_widgets::vantrel_colour_picker
