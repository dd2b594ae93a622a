#include <gtest/gtest.h>

#include "vantrel_widgets/vantrelHintBubble/hint_bubble_layout.h"

namespace qim::vantrel_widgets {
namespace {

// Two lines of 22 px at any width above 200, else four.
float two_or_four_lines(float wrap) { return wrap > 200.0f ? 44.0f : 88.0f; }

TEST(HintBubbleLayout, WidthSideAndClampsFollowTheAreaAndAnchor) {
  struct Case {
    const char* name;
    float width, height;
    HintAnchor anchor;
    float want_width, want_x;
    bool above;
    float want_arrow_x;
  };
  const Case cases[] = {
      {"narrow area", 300, 600, {150, 100, 20}, 276, 12, false, 150},
      {"wide area caps at 320", 800, 600, {400, 100, 20}, 320, 240, false, 400},
      {"anchor low: above it", 800, 600, {400, 500, 20}, 320, 240, true, 400},
      {"anchor at the middle: below it", 800, 600, {400, 300, 20}, 320, 240, false, 400},
      {"far left pins to the margin, arrow 22 in", 800, 600, {0, 100, 20}, 320, 12, false, 34},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto b = hint_bubble_layout(c.width, c.height, c.anchor, {}, two_or_four_lines);
    ASSERT_TRUE(b.has_value());
    EXPECT_EQ(b->width, c.want_width);
    EXPECT_EQ(b->x, c.want_x);
    EXPECT_EQ(b->above, c.above);
    EXPECT_EQ(b->arrow_x, c.want_arrow_x);
    EXPECT_EQ(b->height, 44 + 28);
    // The arrow is 12 long when nothing clamps the bubble.
    EXPECT_EQ(std::abs(b->tip_y - b->base_y), 12.0f);
  }
}

TEST(HintBubbleLayout, TallBubbleWidensAndSmallAreasDrawNothing) {
  const auto tall = hint_bubble_layout(800, 120, {400, 30, 0}, {}, [](float wrap) { return wrap > 400 ? 22.0f : 66.0f; });
  ASSERT_TRUE(tall.has_value());
  EXPECT_EQ(tall->width, 776);
  EXPECT_EQ(tall->height, 22 + 28);
  EXPECT_FALSE(hint_bubble_layout(60, 600, {}, {}, two_or_four_lines).has_value());
  // A zero anchor: below the top-left corner, inside the margins.
  const auto corner = hint_bubble_layout(800, 600, {}, {}, two_or_four_lines);
  EXPECT_EQ(corner->x, 12);
  EXPECT_EQ(corner->y, 16);
}

}  // namespace
}  // namespace qim::vantrel_widgets

#include "vantrel_widgets/vantrelHintBubble/vantrel_hint_bubble.h"

namespace qim::vantrel_widgets {
namespace {

TEST(HintBubble, DrawsArrowBubbleAndTextButNothingInATinyArea) {
  vantrel_hint_bubble::VantrelHintBubble hint;
  hint.text = "Tap a day to add an event";
  const LayoutContext ctx{600, 1200, 2};  // 300 × 600 logical
  const Rect area{0, 0, 2, 2};
  hint.on_arranged(area, ctx);
  hint.anchor = Rect{0, -0.8f, 0.2f, 0.1f};  // low in the area: the bubble goes above
  DisplayList list;
  hint.render(list, area.local(), ctx);
  EXPECT_EQ(list.indices.size(), 3u);  // the arrow
  ASSERT_FALSE(list.boxes.empty());
  // The bubble spans 276 of the 300 logical px.
  EXPECT_NEAR(list.boxes.back().rect.width, 2.0f * 276 / 300, 0.02f);
  EXPECT_EQ(list.layers.size(), 1u);  // the text
  EXPECT_FALSE(hint.tap(0, 0, area.local(), ctx));

  DisplayList none;
  hint.render(none, Rect{0, 0, 0.1f, 2}, ctx);
  EXPECT_TRUE(none.draws_nothing());
}

}  // namespace
}  // namespace qim::vantrel_widgets
