// Every theme the program offers keeps each of its text colours readable on
// each fill it is drawn on: the WCAG 2 contrast ratio of every pair the
// theme record defines reaches 4.5:1 for body text and 3:1 for large text
// and icons.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "appthemes/app_theme.h"
#include "vantrel_colour/contrast.h"
#include "vantrel_colour/theme_text_pairs.h"

namespace qim_app_shared::appthemes {
namespace {

namespace vc = qim::vantrel_colour;
namespace vt = qim::vantrel_theme;

struct Named {
  ThemeChoice choice;
  const char* name;
};
constexpr Named kThemes[] = {{ThemeChoice::classic_light, "Classic Light"},
                             {ThemeChoice::classic_dark, "Classic Dark"},
                             {ThemeChoice::coastal_light, "Coastal Light"},
                             {ThemeChoice::graphite_dark, "Graphite Dark"},
                             {ThemeChoice::super_pink, "Dizor Iror"}};

/// The pairs of a record that fall below the contrast their text needs.
std::vector<std::string> unreadable(const vt::Theme& theme) {
  std::vector<std::string> out;
  for (const vc::TextOnFill& p : vc::theme_text_pairs(theme)) {
    const float ratio = vc::contrast_ratio(p.text, p.fill);
    if (ratio < vc::minimum_contrast(p.size))
      out.push_back(std::string(p.text_role) + " on " + std::string(p.fill_role) + ": " + std::to_string(ratio));
  }
  return out;
}

TEST(ThemeContrast, EveryTextColourReadsOnEveryFillItIsDrawnOnInEveryTheme) {
  for (const Named& t : kThemes) {
    SCOPED_TRACE(t.name);
    const vt::Theme theme = app_theme_build(t.choice);
    EXPECT_GT(vc::theme_text_pairs(theme).size(), 50u);
    for (const std::string& pair : unreadable(theme)) ADD_FAILURE() << pair;
  }
}

// The check is only as good as the pairs it walks: light text planted on a
// light theme's page, on its month's day cells and on the accent-filled
// action is found.
TEST(ThemeContrast, LightTextPlantedOnALightThemeIsFound) {
  const vt::Theme light = app_theme_build(ThemeChoice::classic_light);
  const vt::PackedColour pale = vt::pack_rgba(0xE4, 0xEB, 0xF4);
  struct Case {
    const char* planted;
    void (*plant)(vt::Theme&, vt::PackedColour);
    const char* found;
  } cases[] = {
      {"body text", [](vt::Theme& t, vt::PackedColour c) { t.text_colour = c; }, "text_colour on background"},
      {"body text", [](vt::Theme& t, vt::PackedColour c) { t.text_colour = c; }, "calendar text on calendar_colours[5]"},
      {"secondary text", [](vt::Theme& t, vt::PackedColour c) { t.text_secondary_colour = c; },
       "text_secondary_colour on calendar_colours[6]"},
      {"the accent's face", [](vt::Theme& t, vt::PackedColour c) { t.on_accent_text_colour = c; },
       "on_accent_text_colour on accent"},
      {"dialog text", [](vt::Theme& t, vt::PackedColour c) { t.dialog_text_colour = c; },
       "dialog_text_colour on dialog_fill"},
  };
  ASSERT_TRUE(unreadable(light).empty());
  for (const auto& c : cases) {
    SCOPED_TRACE(c.planted);
    vt::Theme planted = light;
    c.plant(planted, pale);
    const auto found = unreadable(planted);
    EXPECT_TRUE(std::any_of(found.begin(), found.end(),
                            [&](const std::string& f) { return f.rfind(c.found, 0) == 0; }))
        << c.found;
  }
}

}  // namespace
}  // namespace qim_app_shared::appthemes
