/*
 * Checks the theme records as a whole: which themes are dark, which values they share and what
 * only the pink theme carries. Most tests build records with app_theme_build and walk kAll, so a
 * theme left out of that list goes unchecked. The later tests follow the pink drawings from the
 * records to rendered images, and check that the range decoration is a single shared object
 * compared by content.
 */
#include "appthemes/app_theme.h"

#include <gtest/gtest.h>

#include <cmath>
#include <thread>
#include <vector>

#include "appthemes/pink_range_decoration.h"
#include "appthemes/super_pink_graphics.h"
#include "vantrel_icon/icon_source.h"

namespace qim_app_shared::appthemes {
namespace {

namespace vt = qim::vantrel_theme;

// Extend this list when a theme is added; the loops below cover only what it names.
constexpr ThemeChoice kAll[] = {ThemeChoice::classic_dark, ThemeChoice::coastal_light, ThemeChoice::graphite_dark,
                                ThemeChoice::super_pink, ThemeChoice::classic_light};

// The standard sRGB decoding, written out here so the expected accent does not come from the code
// under test. Bytes up to 10 take the linear branch; 0x28 is 40 / 255 = 0.157 and gives about
// 0.021.
float srgb_to_linear(std::uint8_t byte) {
  const float c = byte / 255.0f;
  return c <= 0.04045f ? c / 12.92f : std::pow((c + 0.055f) / 1.055f, 2.4f);
}

// The state colours (danger and success) and their fills are shared by the
// light themes and, separately, by the dark ones.
auto state_colours(const vt::Theme& t) {
  // The tuple copies the values, so two themes compare with a single == over all eight colours.
  return std::tuple(t.danger_light, t.danger, t.danger_strong, t.success, t.danger_fill, t.danger_fill_active,
                    t.danger_text_colour, t.danger_emphasis_text_colour);
}
auto fixed_metrics(const vt::Theme& t) {
  // A metric that is meant to be the same in every theme belongs in this tuple; one that is not
  // listed may differ unnoticed.
  return std::tuple(t.attention_colour, t.row_height, t.body_text_size, t.line_height, t.corner_radius,
                    t.dialog_row_height, t.dialog_text_size, t.dialog_title_size, t.dialog_corner_radius,
                    t.input_height, t.input_text_size, t.input_padding_x, t.input_padding_y,
                    t.input_multiline_text_size, t.input_corner_radius, t.dialog_spacing, t.dialog_frame_radius,
                    t.surface_radius, t.menu_radius);
}

TEST(AppTheme, OnlyTheTwoDarkThemesAreDark) {
  for (ThemeChoice c : kAll) {
    EXPECT_EQ(theme_choice_is_dark(c), c == ThemeChoice::classic_dark || c == ThemeChoice::graphite_dark) << int(c);
  }
  // 9 lies past the last theme, so this exercises the fallback and not a stored choice.
  EXPECT_EQ(theme_choice_from_byte(9), ThemeChoice::classic_light);
}

TEST(AppTheme, ThemesOfOneBrightnessShareTheirStateColoursAndAllShareTheMetrics) {
  const vt::Theme light = app_theme_build(ThemeChoice::classic_light);
  const vt::Theme dark = app_theme_build(ThemeChoice::classic_dark);
  // Without this check the loop below would also pass if light and dark themes shared one set of
  // state colours.
  EXPECT_NE(state_colours(light), state_colours(dark));
  for (ThemeChoice c : kAll) {
    const vt::Theme t = app_theme_build(c);
    EXPECT_EQ(state_colours(t), state_colours(theme_choice_is_dark(c) ? dark : light)) << int(c);
    // Every theme is held against classic light here, the dark ones included, since metrics do not
    // depend on brightness.
    EXPECT_EQ(fixed_metrics(t), fixed_metrics(light)) << int(c);
    // Dark themes draw light text on dark backgrounds and the other way round.
    const float text = vt::unpack_rgba(t.text_colour)[0];
    // Only the first component of each colour is compared, which is enough to tell light on dark
    // from dark on light.
    EXPECT_EQ(text > t.background[0], theme_choice_is_dark(c)) << int(c);
  }
}

TEST(AppTheme, OnlyThePinkThemeCarriesAccentDrawingsAndRangeDecoration) {
  const vt::Theme pink = app_theme_build(ThemeChoice::super_pink);
  ASSERT_TRUE(pink.calendar_text_override && pink.page_text_override);
  // The accent #B8286F as linear components, the form in which the record stores its overrides.
  const vt::Rgba accent{srgb_to_linear(0xB8), srgb_to_linear(0x28), srgb_to_linear(0x6F), 1.0f};
  for (int i = 0; i < 4; ++i) EXPECT_NEAR((*pink.calendar_text_override)[i], accent[i], 1e-6f);
  // Comparing the optionals covers both presence and value.
  EXPECT_EQ(pink.page_text_override, pink.calendar_text_override);
  EXPECT_EQ(pink.graphics.size(), 2u);
  EXPECT_EQ(pink.graphics_alt.size(), 2u);
  // Compares addresses: the record must point at the shared decoration and not at an equal copy.
  EXPECT_EQ(pink.calendar_decoration, &range_decoration_init());
  for (ThemeChoice c : kAll) {
    if (c == ThemeChoice::super_pink) continue;
    const vt::Theme t = app_theme_build(c);
    EXPECT_FALSE(t.calendar_text_override || t.page_text_override) << int(c);
    EXPECT_TRUE(t.graphics.empty() && t.graphics_alt.empty()) << int(c);
    EXPECT_EQ(t.calendar_decoration, nullptr) << int(c);
    EXPECT_FALSE(app_theme_eq(t, pink));
  }
  // Two separate builds must be equal, so the comparison cannot depend on the identity of the
  // record.
  EXPECT_TRUE(app_theme_eq(pink, app_theme_build(ThemeChoice::super_pink)));
}

TEST(AppTheme, EveryPinkDrawingExistsAndRenders) {
  const vt::Theme pink = app_theme_build(ThemeChoice::super_pink);
  const auto& deco = range_decoration_init();
  std::vector<vt::ThemeGraphicSource> all(pink.graphics.begin(), pink.graphics.end());
  all.insert(all.end(), pink.graphics_alt.begin(), pink.graphics_alt.end());
  all.insert(all.end(), deco.particles.begin(), deco.particles.end());
  all.push_back(deco.main);
  for (const auto& g : all) {
    // Stops the test on a missing drawing, because the next line dereferences the icon. A misspelt
    // drawing name ends up here as null.
    ASSERT_NE(g.icon, nullptr);
    auto image = qim::vantrel_icon::icon_prepare_image(*g.icon, qim::vantrel_icon::icon_size(48, 48));
    ASSERT_TRUE(image) << g.icon->name() << ": " << image.error().message;
  }
  EXPECT_EQ(super_pink_graphic("no-such-drawing"), nullptr);
}

TEST(RangeDecoration, IsBuiltOnceAcrossThreadsWithAlternatingDrawingsInSwatchColours) {
  std::vector<const RangeDecoration*> seen(4);
  std::vector<std::thread> threads;
  // Each thread writes its own slot of a vector sized beforehand, so the threads share no written
  // element; the joins below come before any read.
  for (auto& s : seen) threads.emplace_back([&s] { s = &range_decoration_init(); });
  for (auto& t : threads) t.join();
  for (auto* s : seen) EXPECT_EQ(s, seen[0]);
  const RangeDecoration& d = *seen[0];
  EXPECT_EQ(d.counts, (std::array<std::uint32_t, 3>{1, 3, 5}));
  for (std::size_t i = 0; i < d.particles.size(); ++i) {
    EXPECT_EQ(d.particles[i].icon->name(), i % 2 ? "super-pink-range-sparkle" : "super-pink-range-heart");
  }
  // Neighbouring particles must differ in tint as well as in drawing.
  EXPECT_NE(d.particles[0].value, d.particles[1].value);
  EXPECT_TRUE(range_decoration_eq(nullptr, nullptr));
  EXPECT_FALSE(range_decoration_eq(&d, nullptr));
  // The copy has another address but the same members, so it must still compare equal until its
  // factor changes from 0.7 to 0.5.
  RangeDecoration other = d;
  EXPECT_TRUE(range_decoration_eq(&d, &other));
  other.factor = 0.5f;
  EXPECT_FALSE(range_decoration_eq(&d, &other));
}

}  // namespace
}  // namespace qim_app_shared::appthemes
