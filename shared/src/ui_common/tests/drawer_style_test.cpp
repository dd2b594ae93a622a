// The drawer button style's values from the default palette and its equality.

#include <gtest/gtest.h>

#include <limits>

#include "ui_common/drawer_style.h"

namespace qim_app_shared::ui_common {
namespace {

// Compares exact floats, which works because the expected values are the same literals or small
// whole numbers.
TEST(DrawerStyle, DefaultPaletteValues) {
  const qim::vantrel_theme::Theme t;
  const ButtonStyle s = drawer_style_from_theme(t);
  EXPECT_EQ(s.decoration.top.colour, (qim::vantrel_theme::Rgba{0.74f, 0.79f, 0.86f, 0.7f}));
  EXPECT_EQ(s.decoration.left.width, 1.0f);
  EXPECT_EQ(s.decoration.corner_radii[0], 8.0f);
  // The default radius 8 less 3.
  EXPECT_EQ(s.focus_decoration.corner_radii[2], 5.0f);
  EXPECT_EQ(s.focus_decoration.bottom.width, 2.0f);
  EXPECT_EQ(s.fill_alpha, 0.3f);
  EXPECT_EQ(s.hover_style->alpha, 0.6f);
  EXPECT_EQ(s.hover_style->decoration->right.colour[3], 1.0f);
  EXPECT_EQ(s.pressed_style->alpha, 1.0f);
  EXPECT_EQ(s.icon_colour >> 24, 0xFFu);
}

// With radius 2 the ring would get 2 - 3 = -1, which the clamp turns into 0.
TEST(DrawerStyle, SmallRadiusNeverGivesANegativeFocusRing) {
  qim::vantrel_theme::Theme t;
  t.corner_radius = 2;
  EXPECT_EQ(drawer_style_from_theme(t).focus_decoration.corner_radii[0], 0.0f);
}

TEST(DrawerStyle, EqualityNoticesEveryThemeChange) {
  qim::vantrel_theme::Theme t;
  EXPECT_TRUE(drawer_style_eq(drawer_style_from_theme(t), drawer_style_from_theme(t)));
  qim::vantrel_theme::Theme focus = t;
  // The accent reaches only the focus border, so this fails if the equality leaves that decoration
  // out.
  focus.accent = {0.5f, 0.1f, 0.1f, 1.0f};
  EXPECT_FALSE(drawer_style_eq(drawer_style_from_theme(t), drawer_style_from_theme(focus)));
  // Both styles come from the same theme, yet must differ: the NaN survives the clamp, lands in
  // the border radii and never equals itself.
  qim::vantrel_theme::Theme nan = t;
  nan.corner_radius = std::numeric_limits<float>::quiet_NaN();
  EXPECT_FALSE(drawer_style_eq(drawer_style_from_theme(nan), drawer_style_from_theme(nan)));
}

}  // namespace
}  // namespace qim_app_shared::ui_common
