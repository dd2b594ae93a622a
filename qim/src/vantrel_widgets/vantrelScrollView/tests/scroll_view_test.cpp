/*
 * Drives the scroll view mostly without a controller: hand-built child layouts go through
 * arrange_children, and scrolling, insets and reveals are checked against the range it computed.
 * Arranging has to come first in each scrolling test because it sets max_offset. In these
 * coordinates y grows upwards, kBox reaches from -0.5 to 0.5, and a growing vertical offset moves
 * content up. The last test takes the same path through the controller.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "vantrel_controller/controller_table.h"
#include "vantrel_controller/geometry.h"
#include "vantrel_controller/layout.h"
#include "vantrel_controller/scrolling.h"
#include "vantrel_widgets/vantrelScrollView/vantrel_scroll_view.h"

namespace qim::vantrel_widgets::vantrel_scroll_view {
namespace {

const LayoutContext kCtx{1000.0f, 1000.0f, 1.0f};  // 1 logical px = 0.002 units
const Rect kBox{0, 0, 1, 1};

ChildLayout child(Rect r, bool visible = true) {
  ChildLayout c;
  c.requested = r;
  c.visible = visible;
  return c;
}

TEST(ScrollView, ShortContentIsAlignedAndDoesNotScroll) {
  struct Case {
    ScrollAlignment align;
    // The children reach from 0.4 to 0.8, a span of 0.4 in a box of 1. The free 0.6 puts the upper
    // child's top at 0.5, 0.5 - 0.3 or 0.5 - 0.6.
    float top;
  } cases[] = {{ScrollAlignment::Start, 0.5f}, {ScrollAlignment::Centre, 0.2f}, {ScrollAlignment::End, -0.1f}};
  for (const auto& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.align));
    VantrelScrollView v;
    v.alignment = c.align;
    const auto p = *v.arrange_children(kBox, {child({0.3f, 0.7f, 0.2f, 0.2f}), child({0, 0.5f, 0.2f, 0.2f})}, kCtx);
    EXPECT_EQ(v.max_offset, 0.0f);
    EXPECT_NEAR(p[0].rect.max_y(), c.top, 1e-5);
    EXPECT_NEAR(p[1].rect.max_y(), c.top - 0.2f, 1e-5);  // positions relative to each other kept
    EXPECT_NEAR(p[0].rect.x, 0.3f, 1e-5);
    EXPECT_FALSE(v.scroll_by_wheel(0.1f, kCtx));
  }
}

TEST(ScrollView, ScrollStopsAtTheEnds) {
  VantrelScrollView v;
  v.padding_top = 50;  // 0.1 units
  v.arrange_children(kBox, {child({0, 0, 0.2f, 1.5f})}, kCtx);
  // Content of 1.5 plus 0.1 padding exceeds the box of 1 by 0.6.
  EXPECT_NEAR(v.max_offset, 0.6f, 1e-5);
  EXPECT_TRUE(v.scroll_by_wheel(0.4f, kCtx));
  // Only 0.2 of this 0.4 is left before the end, yet a partial move still counts as handled.
  EXPECT_TRUE(v.scroll_by_drag(0.4f, kCtx));
  EXPECT_NEAR(v.offset, 0.6f, 1e-5);
  EXPECT_FALSE(v.scroll_by_wheel(0.1f, kCtx));  // passes on to the ancestors
  // Both moves, 0.4 and 0.2, arrive as one shift, and taking it clears it.
  EXPECT_NEAR(v.take_children_shift()->dy, 0.6f, 1e-5);
  EXPECT_FALSE(v.take_children_shift());
  const auto p = *v.arrange_children(kBox, {child({0, 0, 0.2f, 1.5f})}, kCtx);
  EXPECT_NEAR(p[0].rect.max_y(), 0.5f - 0.1f + 0.6f, 1e-5);
  EXPECT_TRUE(v.scroll_by_drag(-5, kCtx));
  EXPECT_EQ(v.offset, 0.0f);
}

TEST(ScrollView, HorizontalViewShiftsChildrenLeft) {
  VantrelScrollView v;
  v.vertical = false;
  v.arrange_children(kBox, {child({0, 0, 0.8f, 0.2f}), child({0.8f, 0, 0.8f, 0.2f})}, kCtx);
  // The children span -0.4 to 1.2, so 1.6 of content in a box of 1 leaves 0.6 to scroll.
  EXPECT_NEAR(v.max_offset, 0.6f, 1e-5);
  ASSERT_TRUE(v.scroll_by_wheel(0.25f, kCtx));
  const ContentShift s = *v.take_children_shift();
  EXPECT_NEAR(s.dx, -0.25f, 1e-6);
  EXPECT_EQ(s.dy, 0.0f);
  const auto p = *v.arrange_children(kBox, {child({0, 0, 0.8f, 0.2f}), child({0.8f, 0, 0.8f, 0.2f})}, kCtx);
  // The left edge starts at -0.5 and moves a further 0.25 to the left.
  EXPECT_NEAR(p[0].rect.min_x(), -0.75f, 1e-5);
}

TEST(ScrollView, InsetAddsRoomAndRestoresTheOffset) {
  VantrelScrollView v;
  v.inset_aware = true;
  const std::vector<ChildLayout> kids{child({0, 0, 0.2f, 1.2f})};
  v.arrange_children(kBox, kids, kCtx);
  EXPECT_NEAR(v.max_offset, 0.2f, 1e-5);
  // Set before the inset appears, so this is the offset that set_inset saves and later restores.
  v.offset = 0.1f;
  EXPECT_TRUE(v.set_inset(300));
  EXPECT_FALSE(v.set_inset(300));
  // set_inset leaves max_offset as it was; only a new arrangement adds the room, here 300 px or
  // 0.6 units.
  v.arrange_children(kBox, kids, kCtx);
  EXPECT_NEAR(v.max_offset, 0.2f + 0.6f, 1e-5);
  // This scroll made under the inset is dropped when the inset returns to 0.
  v.scroll_by_wheel(0.5f, kCtx);
  EXPECT_TRUE(v.set_inset(0));
  EXPECT_NEAR(v.offset, 0.1f, 1e-6);
  EXPECT_FALSE(v.saved_offset);

  VantrelScrollView plain;
  // A view that is not inset_aware ignores the call and keeps its inset at 0.
  EXPECT_FALSE(plain.set_inset(300));
  EXPECT_EQ(plain.inset, 0.0f);
}

TEST(ScrollView, RevealRaisesACoveredFieldOnly) {
  VantrelScrollView v;
  v.inset_aware = true;
  const std::vector<ChildLayout> kids{child({0, 0, 0.2f, 2.0f})};
  v.set_inset(250);  // covers the window from -1 up to -0.5
  v.arrange_children(Rect{0, 0, 2, 2}, kids, kCtx);
  ASSERT_GT(v.max_offset, 0.0f);
  // The bottom edge at -0.05 is already above the covered top at -0.5, and a reveal never lowers
  // content.
  EXPECT_FALSE(v.reveal_rect(Rect{0, 0.0f, 0.2f, 0.1f}, Rect{0, 0, 2, 2}, kCtx));  // well above
  EXPECT_TRUE(v.reveal_rect(Rect{0, -0.7f, 0.2f, 0.1f}, Rect{0, 0, 2, 2}, kCtx));
  // Bottom edge -0.75 rises to 12 px above the covered top.
  EXPECT_NEAR(v.offset, -0.5f + 0.024f + 0.75f, 1e-5);
}

TEST(ScrollView, BrokenChildRectsDisableScrollingInsteadOfFailing) {
  VantrelScrollView v;
  v.offset = std::nanf("");
  const float inf = std::numeric_limits<float>::infinity();
  // An infinite height makes the span infinite. The bound and the NaN offset must both end as 0,
  // while the child is still shown.
  const auto p = *v.arrange_children(kBox, {child({0, 0, 0.2f, inf})}, kCtx);
  EXPECT_EQ(v.max_offset, 0.0f);
  EXPECT_EQ(v.offset, 0.0f);
  EXPECT_TRUE(p[0].shown);
  EXPECT_FALSE(v.scroll_by_wheel(0.1f, kCtx));
}

TEST(ScrollView, ControllerScrollMovesChildren) {
  using namespace vantrel_controller;
  auto c = controller_new(kCtx);
  const WidgetId view = controller_insert_widget(*c, std::nullopt, kBox, {}, std::make_unique<VantrelScrollView>());
  const WidgetId kid =
      controller_insert_child(*c, view, Rect{0, 0, 0.2f, 1.5f}, {}, std::make_unique<VantrelScrollView>());
  controller_ensure_layout(*c);
  EXPECT_NEAR(controller_entry(*c, kid)->arranged_rect.max_y(), 0.5f, 1e-5);
  // The child is 1.5 high in a view of 1, so 0.3 fits within the range of 0.5 and lifts its top
  // from 0.5 to 0.8.
  EXPECT_TRUE(controller_scroll_widget(*c, view, 0.3f).moved);
  EXPECT_NEAR(controller_widget_bounds_after_layout(*c, kid)->max_y(), 0.8f, 1e-5);
}

}  // namespace
}  // namespace qim::vantrel_widgets::vantrel_scroll_view
