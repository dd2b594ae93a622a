/*
 * Checks both ways calendar_style_from_theme gets its result: an override handed back whole,
 * chosen by the luminance of the calendar background, or a style filled from the theme when the
 * matching override is absent.
 */
#include <gtest/gtest.h>

#include "vantrel_colour/calendar_style.h"

namespace qim::vantrel_colour {
namespace {

// The shade serves to tell the two overrides apart when results are compared.
CalendarStyle marked(float shade) {
  CalendarStyle s;
  s.background = {shade, shade, shade};
  return s;
}

TEST(CalendarStyle, BackgroundLuminancePicksTheOverride) {
  const CalendarStyle light = marked(0.9f), dark = marked(0.1f);
  // By the weights 0.2126, 0.7152 and 0.0722, green at 0.7 gives 0.50064, just over the half,
  // while full red gives 0.2126.
  struct Case {
    const char* name;
    Rgb background;
    bool with_light, with_dark;
    std::optional<CalendarStyle> want;  // none: built from the theme
  } cases[] = {
      {"white picks light", {1, 1, 1}, true, true, light},
      {"black picks dark", {0, 0, 0}, true, true, dark},
      {"exactly 0.5 is light", {0.5f, 0.5f, 0.5f}, true, true, light},
      {"green weighs most", {0, 0.7f, 0}, true, true, light},
      {"red alone is dark", {1, 0, 0}, true, true, dark},
      {"light background without its override", {1, 1, 1}, false, true, std::nullopt},
      {"dark background without its override", {0, 0, 0}, true, false, std::nullopt},
  };
  for (const Case& k : cases) {
    vantrel_theme::Theme t;
    t.calendar_background = k.background;
    const CalendarStyle got = calendar_style_from_theme(t, k.with_light ? std::optional(light) : std::nullopt,
                                                        k.with_dark ? std::optional(dark) : std::nullopt);
    if (k.want) {
      EXPECT_EQ(got, *k.want) << k.name;
    } else {
      // The theme's own background, 0 or 1 in these cases, cannot be confused with the overrides'
      // 0.1 and 0.9.
      EXPECT_EQ(got.background, k.background) << k.name;
    }
  }
}

TEST(CalendarStyle, BuiltFromTheCalendarBlock) {
  vantrel_theme::Theme t;
  t.calendar_colours[11] = {0.1f, 0.2f, 0.3f};
  // 51 / 255 is 0.2, so the expected text is the plain byte fraction; decoded to linear light it
  // would be about 0.033.
  t.text_colour = vantrel_theme::pack_rgba(255, 0, 51);
  CalendarStyle s = calendar_style_from_theme(t, std::nullopt, std::nullopt);
  EXPECT_EQ(s.colours, t.calendar_colours);
  EXPECT_EQ(s.text, (vantrel_theme::Rgba{1.0f, 0.0f, 0.2f, 1.0f}));
  for (const PackedColour p : s.text_packed) EXPECT_EQ(p, t.text_colour);
  EXPECT_EQ(s.secondary_text, t.text_secondary_colour);
  EXPECT_EQ(s.metrics, (std::array<float, 4>{8, 14, 10, 18}));
  EXPECT_EQ(s.factors, (std::array<float, 2>{1.0f, 0.3f}));

  t.calendar_text_override = vantrel_theme::Rgba{0.5f, 0.25f, 0.125f, 1.0f};
  s = calendar_style_from_theme(t, std::nullopt, std::nullopt);
  EXPECT_EQ(s.text, *t.calendar_text_override);
}

}  // namespace
}  // namespace qim::vantrel_colour
