#include <gtest/gtest.h>

#include <algorithm>

#include "vantrel_widgets/vantrelColourPicker/vantrel_colour_picker.h"

namespace qim::vantrel_widgets::vantrel_colour_picker {
namespace {

// A 400 × 420 logical px picker in an 800 × 600 window at scale 1.
struct Harness {
  LayoutContext ctx{800, 600, 1};
  Rect local{0, 0, 400.0f / 400.0f, 420.0f / 300.0f};
  VantrelColourPicker picker;

  // Layout px (from the top-left corner) to the widget's centre-based units.
  std::array<float, 2> at(float x, float y) const {
    return {local.min_x() + ctx.px_to_units_x(x), local.max_y() - ctx.px_to_units_y(y)};
  }
  ColourPickerLayout layout() const { return colour_picker_layout(picker.shape(400, 420)); }
  bool press(float x, float y) {
    const auto p = at(x, y);
    return picker.pointer_down(p[0], p[1], local, ctx);
  }
  bool drag(float x, float y) {
    const auto p = at(x, y);
    return picker.pointer_moved(p[0], p[1], local, ctx);
  }
  void release(float x, float y) {
    const auto p = at(x, y);
    picker.pointer_up(p[0], p[1], local, ctx);
  }
  bool tap(float x, float y) {
    const auto p = at(x, y);
    return picker.tap(p[0], p[1], local, ctx);
  }
};

TEST(ColourPickerWidget, ToggleSwitchesModeAndRemembersTheEditedColour) {
  Harness h;
  h.picker.show_toggle = true;
  const PickerBox t = *h.layout().toggle;
  const float tx = t.x + t.width / 2, ty = t.y + t.height / 2;
  EXPECT_TRUE(h.press(tx, ty));
  EXPECT_TRUE(h.picker.toggle.pressed);
  EXPECT_TRUE(h.drag(tx, ty + 60));  // off the button and back: the press look follows
  EXPECT_FALSE(h.picker.toggle.pressed);
  EXPECT_TRUE(h.drag(tx, ty));
  EXPECT_TRUE(h.picker.toggle.pressed);
  h.release(tx, ty);
  EXPECT_FALSE(h.picker.toggle.pressed);
  ASSERT_TRUE(h.tap(tx, ty));
  EXPECT_EQ(h.picker.mode, ColourPickerMode::AnyColour);
  EXPECT_TRUE(h.picker.toggle.toggled);
  EXPECT_EQ(h.picker.toggle.label, "Palette");
  EXPECT_TRUE(h.picker.recent().empty());

  // Edit in the square, then go back: the edited colour leads the recent row.
  const PickerBox sq = h.layout().main;
  EXPECT_TRUE(h.press(sq.x + sq.width, sq.y));  // full saturation and value
  h.release(sq.x + sq.width, sq.y);
  const RgbBytes edited = h.picker.colour();
  ASSERT_TRUE(h.tap(tx, ty));
  EXPECT_EQ(h.picker.mode, ColourPickerMode::Palette);
  EXPECT_EQ(h.picker.toggle.label, "Any colour");
  EXPECT_FALSE(h.picker.toggle.toggled);
  ASSERT_EQ(h.picker.recent().size(), 1u);
  EXPECT_EQ(h.picker.recent()[0], edited);

  // Without the toggle shown the same spot is not a button.
  h.picker.show_toggle = false;
  EXPECT_FALSE(h.tap(tx, ty));
}

TEST(ColourPickerWidget, DragsKeepUpdatingOutsideTheRegionAndClamp) {
  Harness h;
  h.picker.mode = ColourPickerMode::AnyColour;
  std::vector<std::string> changes;
  h.picker.on_change = [&](const std::string& hex, const RgbBytes&) { changes.push_back(hex); };
  const PickerBox hue = h.layout().bars[0];
  ASSERT_TRUE(h.press(hue.x + hue.width / 2, hue.y + hue.height / 2));
  EXPECT_EQ(h.picker.drag_region(), PickerRegion::Hue);
  EXPECT_TRUE(h.drag(hue.x - 50, hue.y + hue.height + 100));  // past the bottom, off to the side
  EXPECT_FLOAT_EQ(h.picker.hsv().hue, 359.999f);
  EXPECT_TRUE(h.drag(hue.x + 200, hue.y - 100));  // past the top
  EXPECT_EQ(h.picker.hsv().hue, 0.0f);
  h.release(0, 0);
  EXPECT_FALSE(h.picker.drag_region());
  EXPECT_FALSE(h.drag(hue.x, hue.y + hue.height / 2));  // no press: nothing moves
  EXPECT_EQ(h.picker.hsv().hue, 0.0f);
  EXPECT_FALSE(changes.empty());

  // The value bar: the bottom is black whatever the hue.
  const PickerBox value = h.layout().bars[2];
  ASSERT_TRUE(h.press(value.x, value.y + value.height / 2));
  EXPECT_TRUE(h.drag(value.x, value.y + value.height + 30));
  EXPECT_EQ(h.picker.colour(), (RgbBytes{0, 0, 0}));
  EXPECT_EQ(changes.back(), "#000000");

  // Outside every region the press is not taken.
  h.release(0, 0);
  EXPECT_FALSE(h.press(395, 415));
  EXPECT_FALSE(h.picker.drag_region());
}

TEST(ColourPickerWidget, HexCodeTapsOnlyWithItsCallback) {
  Harness h;
  const PickerBox hex = h.layout().hex_text;
  const float x = hex.x + 5, y = hex.y + 5;
  EXPECT_FALSE(h.press(x, y));
  EXPECT_FALSE(h.tap(x, y));
  std::vector<std::string> tapped;
  h.picker.on_hex_tap = [&](const std::string& text) { tapped.push_back(text); };
  const RgbBytes before = h.picker.colour();
  EXPECT_TRUE(h.press(x, y));
  EXPECT_EQ(h.picker.colour(), before);
  EXPECT_TRUE(h.tap(x, y));
  EXPECT_EQ(tapped, std::vector<std::string>{"#1F7A8C"});
  const auto p = h.at(x, y);
  EXPECT_EQ(h.picker.pointer_hover(p[0], p[1], h.local, h.ctx), CursorKind::Hand);
}

TEST(ColourPickerWidget, PaletteTapSelectsOnceAndDrawsTheRing) {
  Harness h;
  int calls = 0;
  h.picker.on_change = [&](const std::string&, const RgbBytes&) { ++calls; };
  const std::vector<PickerBox> boxes = colour_swatch_boxes(h.picker.shape(400, 420), h.layout(), false);
  const PickerBox b = boxes[14];
  for (int i = 0; i < 2; ++i) {
    EXPECT_TRUE(h.press(b.x + 2, b.y + 2));
    h.release(b.x + 2, b.y + 2);
  }
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(hex_text(h.picker.colour()), "#A61B2B");

  DisplayList list;
  h.picker.render(list, h.local, h.ctx);
  // The preview and the chosen swatch show the colour in linear light.
  const Rgba want{vantrel_colour::srgb_to_linear(166 / 255.0f), vantrel_colour::srgb_to_linear(27 / 255.0f),
                  vantrel_colour::srgb_to_linear(43 / 255.0f), 1.0f};
  EXPECT_EQ(std::count_if(list.boxes.begin(), list.boxes.end(), [&](const BoxPrimitive& b) { return b.fill == want; }),
            2);
  EXPECT_TRUE(list.images.empty());
  ASSERT_EQ(list.texts.size(), 2u);
  EXPECT_EQ(list.texts[0].text, "#A61B2B");
  EXPECT_EQ(list.texts[1].text, "RGB 166, 27, 43");
}

TEST(ColourPickerWidget, EditorImagesAreRebuiltOnlyWhenTheirKeysChange) {
  Harness h;
  h.picker.mode = ColourPickerMode::AnyColour;
  const auto images = [&] {
    DisplayList list;
    h.picker.render(list, h.local, h.ctx);
    std::vector<std::uint64_t> ids;
    for (const ImagePrimitive& img : list.images) ids.push_back(img.image->id);
    return ids;
  };
  const std::vector<std::uint64_t> first = images();
  ASSERT_EQ(first.size(), 4u);  // square, hue, saturation and value bars
  EXPECT_EQ(images(), first);
  const Hsv hsv = h.picker.hsv();
  h.picker.set_hsv(hsv.hue + 0.1f, hsv.saturation, hsv.value);  // within the square's half degree
  const std::vector<std::uint64_t> nudged = images();
  EXPECT_EQ(nudged[0], first[0]);
  EXPECT_EQ(nudged[1], first[1]);
  EXPECT_NE(nudged[2], first[2]);  // the saturation bar keys on the exact hue
  h.picker.set_hsv(hsv.hue + 30.0f, hsv.saturation, hsv.value);
  const std::vector<std::uint64_t> moved = images();
  EXPECT_NE(moved[0], first[0]);
  EXPECT_EQ(moved[1], first[1]);  // the hue bar never changes
  EXPECT_NE(moved[3], first[3]);
}

TEST(ColourPickerWidget, SizesItselfOnlyWhenAsked) {
  VantrelColourPicker picker;
  const LayoutContext ctx{800, 600, 1};
  EXPECT_FALSE(picker.height_for_width(400, ctx));
  EXPECT_FALSE(picker.intrinsic_width(ctx));
  picker.self_sizing = true;
  picker.mode = ColourPickerMode::AnyColour;
  EXPECT_EQ(picker.intrinsic_width(ctx), 360.0f);
  // 400 wide: content 368, bars 24 with 12 gaps, so the square is 260.
  EXPECT_EQ(picker.height_for_width(400, ctx), 88.0f + 260.0f + 12.0f);
}

}  // namespace
}  // namespace qim::vantrel_widgets::vantrel_colour_picker
