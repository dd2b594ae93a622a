#include <gtest/gtest.h>

#include "vantrel_widgets/vantrelColourPicker/picker_layout.h"

namespace qim::vantrel_widgets::vantrel_colour_picker {
namespace {

using Mode = ColourPickerMode;

void expect_box(const PickerBox& b, std::array<float, 4> want) {
  EXPECT_NEAR(b.x, want[0], 1e-3f);
  EXPECT_NEAR(b.y, want[1], 1e-3f);
  EXPECT_NEAR(b.width, want[2], 1e-3f);
  EXPECT_NEAR(b.height, want[3], 1e-3f);
}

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
  expect_box(*with_toggle.toggle, {348, 16, 36, 36});
  expect_box(with_toggle.hex_text, {76, 17, 264, 22});
  expect_box(with_toggle.component_text, {76, 40, 264, 18});
  EXPECT_FALSE(with_toggle.recent);

  const ColourPickerLayout narrow = colour_picker_layout({50, 200, Mode::Palette, true, false, 49, 0});
  EXPECT_EQ(narrow.toggle->x, 16.0f);
  EXPECT_EQ(narrow.hex_text.width, 0.0f);
  EXPECT_EQ(colour_picker_layout({50, 200, Mode::Palette, false, false, 49, 0}).hex_text.width, 64.0f);

  expect_box(*colour_picker_layout({400, 420, Mode::Palette, false, false, 49, 2}).recent, {16, 360, 368, 48});

  // Self-sizing and free picking stack the recent colours 16 below the main area.
  const float block = recent_block_height(49, 3, 368);
  EXPECT_GT(block, 0.0f);
  for (const Mode mode : {Mode::Palette, Mode::AnyColour}) {
    const ColourPickerLayout l = colour_picker_layout({400, 1000, mode, false, true, 49, 3});
    ASSERT_TRUE(l.recent);
    expect_box(*l.recent, {16, 88 + l.main.height + 16, 368, block});
  }
  // A tight height shrinks the square to leave room for the recent colours.
  const ColourPickerLayout tight = colour_picker_layout({400, 300, Mode::AnyColour, false, false, 49, 3});
  EXPECT_NEAR(tight.main.height, 300 - 88 - 16 - block - 12, 1e-3f);
}

TEST(PickerLayout, HitRegions) {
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

}  // namespace
}  // namespace qim::vantrel_widgets::vantrel_colour_picker
