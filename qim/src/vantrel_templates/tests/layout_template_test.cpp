/*
 * Checks the frame arithmetic on plain numbers first, then mounts templates in a controller and
 * compares the normalised rectangles it was given. Expected rectangles hold the centre offset
 * followed by the size.
 */
#include <gtest/gtest.h>

#include "vantrel_controller/controller_table.h"
#include "vantrel_controller/vantrel_controller.h"
#include "vantrel_templates/layout_template.h"

namespace qim::vantrel_templates {
namespace {

namespace vc = vantrel_controller;

// Shared card with a different fraction for each shape, so a wrong pick shows up in the width.
CardTemplate responsive() {
  CardTemplate card;
  card.width_mode = CardWidthMode::Responsive;
  card.width = {.narrow = 0.9f, .middle = 0.6f, .wide = 0.4f, .aspect_low = 1.0f, .aspect_high = 1.6f};
  card.margin = 16;
  return card;
}

TEST(CardTemplate, WidthFollowsTheWindowsShapeWithinItsLimits) {
  struct Case {
    const char* name;
    CardTemplate card;
    std::array<float, 2> window;
    LogicalRect want;
  };
  // Fixed width with no margin, so only `max_width` narrows it and the height stays the full 1080.
  CardTemplate capped;
  capped.max_width = 520;
  CardTemplate fractional = responsive();
  fractional.height_fraction = 0.5f;
  fractional.max_height = 200;
  fractional.offset = {10, -20};
  // At 400 x 800 the fraction gives 360, just under the room of 368. In the 20 x 20 window the
  // margins take 32, so the room is clamped to 0 and overrides the fraction's 18.
  const Case cases[] = {
      {"max width in a wide window", capped, {1920, 1080}, {0, 0, 520, 1080}},
      {"aspect 1.5 takes the middle fraction", responsive(), {900, 600}, {0, 0, 540, 568}},
      {"narrow window, never past the margins", responsive(), {400, 800}, {0, 0, 360, 768}},
      {"wide window", responsive(), {1000, 500}, {0, 0, 400, 468}},
      {"height fraction, maximum and offset", fractional, {900, 600}, {10, -20, 540, 200}},
      {"window smaller than the margins", responsive(), {20, 20}, {0, 0, 0, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(card_frame(c.card, c.window), c.want);
  }
}

TEST(CardTemplate, ContentByInsetsOrByFractions) {
  CardTemplate card;
  // The order is left, right, top, bottom: the width loses 40 and the height 60, and the centre
  // moves by (10 - 30) / 2 and (20 - 40) / 2.
  card.content_placement = Insets{10, 30, 20, 40};
  EXPECT_EQ(card_content(card, {0, 0, 400, 300}), (LogicalRect{-10, -10, 360, 240}));
  card.content_placement = ContentFractions{{.narrow = 0.9f, .middle = 0.5f, .wide = 0.25f, .aspect_low = 1, .aspect_high = 2}, 0.5f};
  EXPECT_EQ(card_content(card, {0, 0, 400, 300}), (LogicalRect{0, 0, 200, 150}));
}

TEST(BoxTemplate, BoundedAndNeverNegative) {
  CenteredBoxTemplate box{.max_width = 300, .offset = {0, 5}, .margin = 20};
  EXPECT_EQ(box_frame(box, {800, 600}), (LogicalRect{0, 5, 300, 560}));
  // Margins of 40 in a 30 px window clamp the size to 0, while the offset is kept.
  EXPECT_EQ(box_frame(box, {30, 30}), (LogicalRect{0, 5, 0, 0}));
}

TEST(TemplateMount, InsetWithoutColumnUsesTheRootAndCardContentSitsInTheCard) {
  auto c = vc::controller_new({1000, 800, 1});
  const Rect window{0, 0, 2, 2};
  const MountedTemplate plain = template_mount(*c, window, InsetTemplate{.no_column = true});
  EXPECT_EQ(plain.content, plain.root);
  EXPECT_FALSE(plain.frame);

  CardTemplate card;
  card.max_width = 520;
  card.content_placement = Insets{20, 20, 20, 20};
  const MountedTemplate mounted = template_mount(*c, window, card);
  ASSERT_TRUE(mounted.frame);
  EXPECT_EQ(vc::controller_entry(*c, mounted.content)->parent, mounted.frame);
  const Rect frame = vc::controller_entry(*c, *mounted.frame)->assigned_rect;
  const Rect content = vc::controller_entry(*c, mounted.content)->assigned_rect;
  // The card is 520 x 800, so insets of 20 leave 480 x 760. Both widgets are measured against the
  // 1000 x 800 window, with 2 units for its full extent.
  EXPECT_NEAR(frame.width, 2.0f * 520 / 1000, 1e-6f);
  EXPECT_NEAR(content.width, 2.0f * 480 / 1000, 1e-6f);
  EXPECT_NEAR(content.height, 2.0f * 760 / 800, 1e-6f);
}

}  // namespace
}  // namespace qim::vantrel_templates
