/*
 * Checks the card's padding, corner and height arithmetic with a window whose width and height
 * differ, so that mixing up the axes changes the results.
 */
#include <gtest/gtest.h>

#include "vantrel_widgets/vantrelCard/vantrel_card.h"

namespace qim::vantrel_widgets::vantrel_card {
namespace {

// The window is 2 units across, so at scale 2 one logical px is 2 * 2 / 1000 = 0.004 units in x
// and 2 * 2 / 500 = 0.008 in y.
const LayoutContext kCtx{1000, 500, 2};

TEST(VantrelCard, FillingChildrenTakeTheAreaInsideThePadding) {
  VantrelCard card;
  card.padding = {10, 30, 5, 15};  // logical px; × 2 physical
  const Rect local{0, 0, 0.4f, 0.4f};  // 200 × 100 physical px
  ChildLayout filling, fixed;
  filling.flex = 1;
  fixed.requested = Rect{0.1f, 0.1f, 0.05f, 0.05f};
  const auto placed = card.arrange_children(local, {filling, fixed}, kCtx);
  ASSERT_TRUE(placed && placed->size() == 2);
  const Rect a = (*placed)[0].rect;
  EXPECT_NEAR(a.width, 0.4f - 0.04f - 0.12f, 1e-6f);
  EXPECT_NEAR(a.height, 0.4f - 0.04f - 0.12f, 1e-6f);
  // The wider right padding pushes the centre left by 0.04, and the larger bottom padding pushes
  // it up by 0.04.
  EXPECT_NEAR(a.x, (0.04f - 0.12f) / 2, 1e-6f);
  EXPECT_NEAR(a.y, (0.12f - 0.04f) / 2, 1e-6f);
  EXPECT_EQ((*placed)[1].rect, fixed.requested);

  // Smaller than its padding: an empty area between the paddings.
  const auto tiny = card.arrange_children(Rect{0, 0, 0.1f, 0.1f}, {filling}, kCtx);
  EXPECT_EQ((*tiny)[0].rect.width, 0.0f);
  EXPECT_EQ((*tiny)[0].rect.height, 0.0f);
}

TEST(VantrelCard, RadiiAreCappedAndContentHeightOnlyWhenFitting) {
  VantrelCard card;
  card.radii = {-3, 10, 40, 100};
  // The card is 200 × 100 physical px, so the cap is 50: -3 becomes 0, 10 doubles to 20, and 80
  // and 200 are both cut to 50.
  EXPECT_EQ(card.corner_radii(Rect{0, 0, 0.4f, 0.4f}, kCtx), (std::array<float, 4>{0, 20, 50, 50}));

  ChildLayout a, b, c;
  a.measured_height = 0.2f;
  b.measured_height = -1.0f;
  card.padding = {0, 0, 10, 20};
  EXPECT_FALSE(card.height_from_children({a, b, c}, kCtx).has_value());
  card.fit_content = true;
  // The negative height and the absent one are skipped, leaving 0.2 plus 10 px (0.08) and 20 px
  // (0.16) of padding.
  EXPECT_NEAR(*card.height_from_children({a, b, c}, kCtx), 0.2f + 0.08f + 0.16f, 1e-6f);
  EXPECT_NEAR(*card.height_from_children({}, kCtx), 0.24f, 1e-6f);
}

}  // namespace
}  // namespace qim::vantrel_widgets::vantrel_card
