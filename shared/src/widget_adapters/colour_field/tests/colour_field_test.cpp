/*
 * Checks the helpers behind the colour field without building a button or a dialog: how a text
 * becomes a swatch and a start colour, and how a picker's changes reach the bound text, its
 * revision and the form callback.
 */
#include <gtest/gtest.h>

#include "widget_adapters/colour_field/colour_field.h"
#include "vantrel_widgets/vantrelColourPicker/vantrel_colour_picker.h"

namespace qim_app_shared::pages::colour_field {
namespace {

namespace picker = qim::vantrel_widgets::vantrel_colour_picker;

TEST(ColourField, SwatchAndStartIgnoreCaseAndFallBack) {
  EXPECT_EQ(colour_field_swatch("#1f7a8c"), colour_field_swatch("#1F7A8C"));
  // Index 1 is green: 0x7A is 122, and the swatch holds its linear value, not the plain fraction
  // 122/255.
  EXPECT_NEAR(colour_field_swatch("#1F7A8C")[1], qim::vantrel_colour::srgb_to_linear(122 / 255.0f), 1e-6f);
  for (const char* none : {"", "teal", "#1F7A8"}) {
    SCOPED_TRACE(none);
    EXPECT_EQ(colour_field_swatch(none), (std::array<float, 4>{1, 1, 1, 1}));
    EXPECT_EQ(colour_dialog_start(none).hex, "#1F7A8C");
  }
  const PickedColour start = colour_dialog_start("#0abcff");
  EXPECT_EQ(start.hex, "#0ABCFF");
  EXPECT_EQ(start.rgb, (RgbBytes{0x0a, 0xbc, 0xff}));
}

TEST(ColourField, FollowsThePickerOnEveryByteChangeOnly) {
  qim::vantrel_widgets::FieldBinding binding;
  std::vector<std::string> form;
  picker::VantrelColourPicker p;
  p.mode = picker::ColourPickerMode::AnyColour;
  p.on_change = colour_field_follow(binding, [&](const std::string& hex) { form.push_back(hex); });

  // A drag over the square: each step that changes the bytes writes through.
  const picker::PickerShape shape = p.shape(400, 420);
  const picker::ColourPickerLayout layout = picker::colour_picker_layout(shape);
  const picker::PickerBox sq = layout.main;
  ASSERT_TRUE(p.apply_position(picker::PickerRegion::Square, sq.x + sq.width, sq.y, shape, layout));
  EXPECT_EQ(*binding.revision, 1u);
  EXPECT_EQ(binding.text->get(), picker::hex_text(p.colour()));
  ASSERT_TRUE(p.apply_position(picker::PickerRegion::Square, sq.x + sq.width / 2, sq.y + sq.height / 2, shape, layout));
  EXPECT_EQ(*binding.revision, 2u);
  // The first entry is compared with itself, so this proves that exactly two values arrived and
  // that the second equals the bound text.
  EXPECT_EQ(form, (std::vector<std::string>{form.front(), binding.text->get()}));

  // A movement too small to change a byte changes nothing bound.
  const picker::Hsv hsv = p.hsv();
  // A true result does not mean a write: 1e-4 of saturation moves a channel by at most 0.0255 of
  // its 255 steps.
  EXPECT_TRUE(p.set_hsv(hsv.hue, hsv.saturation + 1e-4f, hsv.value));
  EXPECT_EQ(*binding.revision, 2u);
  EXPECT_EQ(form.size(), 2u);
}

}  // namespace
}  // namespace qim_app_shared::pages::colour_field
