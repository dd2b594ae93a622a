/*
 * Checks the black-or-white choice over a table of fills, then the sign, extremes and cut-off of
 * the contrast behind it. The first test passes linear-light floats. The second calls the contrast
 * function directly, so its colours are sRGB-encoded doubles with the background first.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "vantrel_widgets/vantrelCalendar/text_contrast/text_contrast.h"

namespace qim::vantrel_widgets::vantrel_calendar {
namespace {

TEST(ContrastTextColour, PicksTheMoreLegibleOfBlackAndWhite) {
  struct Case {
    const char* name;
    std::array<float, 3> fill;
    std::uint32_t want;
  };
  // Mid grey, linear 0.18, encodes to about 0.46 and scores about 32 with black text against 77
  // with white, so white wins.
  const Case cases[] = {
      {"white", {1, 1, 1}, kBlackText},
      {"black", {0, 0, 0}, kWhiteText},
      {"mid grey", {0.18f, 0.18f, 0.18f}, kWhiteText},
      {"over-bright clamps to white", {2, 2, 2}, kBlackText},
      {"negative clamps to black", {-1, -1, -1}, kWhiteText},
      {"pure yellow", {1, 1, 0}, kBlackText},
      {"pure blue", {0, 0, 1}, kWhiteText},
      {"light grey", {0.5f, 0.5f, 0.5f}, kBlackText},
      {"calendar blue", {0.31f, 0.47f, 0.77f}, kBlackText},
      {"deep red", {0.5f, 0.0f, 0.0f}, kWhiteText},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(contrast_text_colour(c.fill), c.want);
  }
}

TEST(LightnessContrast, SignFollowsPolarityAndSmallDifferencesVanish) {
  const double dark_on_light = lightness_contrast({1, 1, 1}, {0, 0, 0});
  const double light_on_dark = lightness_contrast({0, 0, 0}, {1, 1, 1});
  // The model's published extremes: about 106 and -108.
  EXPECT_NEAR(dark_on_light, 106.04, 0.01);
  EXPECT_NEAR(light_on_dark, -107.88, 0.01);
  EXPECT_EQ(lightness_contrast({0.5, 0.5, 0.5}, {0.5, 0.5, 0.5}), 0.0);
  // The luminances differ by about 0.019, which passes the first check; the scaled difference of
  // about 0.044 is what gets clipped.
  EXPECT_EQ(lightness_contrast({0.5, 0.5, 0.5}, {0.52, 0.52, 0.52}), 0.0) << "below the low clip";
}

}  // namespace
}  // namespace qim::vantrel_widgets::vantrel_calendar
