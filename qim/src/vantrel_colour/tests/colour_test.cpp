/*
 * Exercises the hex parser, the sRGB decoding curve and the contrast functions, largely through
 * tables of cases. Single adjusted colours are judged by the luminance that the ratio formula
 * predicts, not by their components. The derived palette is judged by how its colours compare with
 * the theme and with each other.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "vantrel_colour/contrast.h"
#include "vantrel_colour/hex_colour.h"

namespace qim::vantrel_colour {
namespace {

TEST(HexColour, ParsesSixDigitsAndRejectsTheRest) {
  const RgbBytes teal{0x1F, 0x7A, 0x8C};
  struct Case {
    const char* text;
    // An empty value means the text must be refused; black is written out as RgbBytes so that it
    // is not taken for that.
    std::optional<RgbBytes> want;
  } cases[] = {
      {"#1F7A8C", teal},   {"#1f7a8c", teal},  {"1F7A8C", teal},   {"  #1F7A8C \t", teal},
      {"#1F7A8", {}},      {"#1F7A8C0", {}},   {"#1G7A8C", {}},    {"", {}},
      {"#", {}},           {"##1F7A8C", {}},   {"# 1F7A8C", {}},   {"#000000", RgbBytes{0, 0, 0}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(parse_hex_colour(c.text), c.want);
  }
}

TEST(HexColour, SrgbToLinearEndsAndKnee) {
  EXPECT_EQ(srgb_to_linear(0.0f), 0.0f);
  EXPECT_NEAR(srgb_to_linear(1.0f), 1.0f, 1e-6);
  // 0.04045 is the last input on the straight segment and gives about 0.00313; anything above it
  // uses the power curve.
  EXPECT_NEAR(srgb_to_linear(0.04045f), 0.04045f / 12.92f, 1e-7);
  EXPECT_NEAR(srgb_to_linear(0.5f), 0.21404f, 1e-4);
}

TEST(Contrast, RatioOfTwoLinearColours) {
  // 0x76 / 255 decodes to about 0.181, and 1.05 / 0.231 gives the 4.54 expected below.
  const float grey = srgb_to_linear(0x76 / 255.0f);  // the lightest grey that reads on white
  struct Case {
    const char* name;
    Rgba a, b;
    float want;
  } cases[] = {
      {"black on white", {0, 0, 0, 1}, {1, 1, 1, 1}, 21.0f},
      {"either order", {1, 1, 1, 1}, {0, 0, 0, 1}, 21.0f},
      {"a colour on itself", {0.3f, 0.2f, 0.1f, 1}, {0.3f, 0.2f, 0.1f, 1}, 1.0f},
      {"#767676 on white", {grey, grey, grey, 1}, {1, 1, 1, 1}, 4.54f},
      {"alpha is not read", {0, 0, 0, 0}, {1, 1, 1, 0.5f}, 21.0f},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_NEAR(contrast_ratio(c.a, c.b), c.want, 0.01f);
  }
}

TEST(Contrast, LightAndDarkBackgrounds) {
  const Rgba white{1, 1, 1, 1}, black{0, 0, 0, 1}, grey{0.5f, 0.5f, 0.5f, 0.4f};
  struct Case {
    const char* name;
    Rgba colour, reference;
    // The ratio solved for luminance: a white reference at 3:1 wants 1.05 / 3 - 0.05 = 0.3, a
    // black one 3 * 0.05 - 0.05 = 0.1. Colours already past the target keep their own.
    float ratio, want_luminance;
  } cases[] = {
      {"black on white stays", black, white, 3.0f, 0.0f},
      {"white on white darkens", white, white, 3.0f, (1.0f + 0.05f) / 3.0f - 0.05f},
      {"white on black stays", white, black, 3.0f, 1.0f},
      {"black on black lightens", black, black, 3.0f, 0.1f},
      {"grey on white darkens", grey, white, 4.5f, (1.0f + 0.05f) / 4.5f - 0.05f},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const Rgba out = ensure_contrast(c.colour, std::array<Rgba, 1>{c.reference}, 1, c.ratio);
    EXPECT_NEAR(luminance(out), c.want_luminance, 1e-5);
    // The grey goes in with alpha 0.4, so this also shows alpha being replaced.
    EXPECT_EQ(out[3], 1.0f);
  }
}

// White allows a luminance of 0.3 and mid only 0.1, so the two counts give clearly different
// results.
TEST(Contrast, FirstReferenceChoosesTheBranchAndAllCountedOnesTheTarget) {
  const Rgba white{1, 1, 1, 1}, mid{0.4f, 0.4f, 0.4f, 1};
  const std::array<Rgba, 2> refs{white, mid};
  // Light branch: the strictest (darkest) target of the two counted references wins.
  const float want = (0.4f + 0.05f) / 3.0f - 0.05f;
  EXPECT_NEAR(luminance(ensure_contrast(white, refs, 2, 3.0f)), want, 1e-5);
  // Counting only the first one gives the white-only target.
  EXPECT_NEAR(luminance(ensure_contrast(white, refs, 1, 3.0f)), 0.3f, 1e-5);
}

TEST(Contrast, DerivedColoursDarkenOnLightAndLightenOnDarkThemes) {
  vantrel_theme::Theme light;
  const ContrastPalette l = derive_contrast_colours(light);
  EXPECT_EQ(l[8], l[2]);
  // Strong accent keeps at least 3.5:1 against the light surface before the 22 % pull.
  EXPECT_LT(luminance(l[2]), luminance(light.accent));

  // The surface's luminance comes to about 0.137 and the background's to about 0.172, both under
  // the 0.179 line between dark and light.
  vantrel_theme::Theme dark;
  dark.surface_fill = {0.11f, 0.14f, 0.18f, 1};
  dark.background = {0.145f, 0.175f, 0.22f, 1};
  dark.control_border = {0.31f, 0.36f, 0.44f, 1};
  dark.accent = {0.2f, 0.3f, 0.5f, 1};
  const ContrastPalette d = derive_contrast_colours(dark);
  EXPECT_GT(luminance(d[2]), luminance(dark.accent));
  for (const Rgba& c : d) EXPECT_EQ(c[3], 1.0f);
}

}  // namespace
}  // namespace qim::vantrel_colour
