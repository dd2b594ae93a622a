#include "vantrel_widgets/vantrelTextSelectionMenu/selection_handle.h"

#include <gtest/gtest.h>

namespace qim::vantrel_widgets::vantrel_text_selection_menu {
namespace {

// 1 window unit = 100 logical px both ways; the handle is 44 × 44 px.
const LayoutContext kCtx{200.0f, 200.0f, 1.0f};
const Rect kLocal{0.0f, 0.0f, 0.44f, 0.44f};

float px(float logical) { return logical / 100.0f; }

TEST(SelectionHandle, PressZoneFollowsTheKnob) {
  struct Case {
    HandleEnd end;
    KnobSide side;
    float x_px, y_px;  // from the end point, y upwards
    bool hit;
  } cases[] = {
      {HandleEnd::Start, KnobSide::Below, -10, -10, true},
      {HandleEnd::Start, KnobSide::Below, 10, -10, true},    // within 11 px of the knob
      {HandleEnd::Start, KnobSide::Below, 12, -10, false},
      {HandleEnd::Start, KnobSide::Below, -10, 7, true},     // within 8 px above
      {HandleEnd::Start, KnobSide::Below, -10, 9, false},
      {HandleEnd::End, KnobSide::Below, -12, -10, false},
      {HandleEnd::End, KnobSide::Above, 10, 10, true},
      {HandleEnd::End, KnobSide::Above, 10, -10, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.x_px * 100 + c.y_px);
    auto side = std::make_shared<KnobSide>(c.side);
    VantrelTextSelectionHandleWidget h(7, c.end, side);
    EXPECT_EQ(h.pointer_down(px(c.x_px), px(c.y_px), kLocal, kCtx), c.hit);
    EXPECT_EQ(h.dragging, c.hit);
  }
}

TEST(SelectionHandle, FlippingTheSideMovesTheKnob) {
  auto side = std::make_shared<KnobSide>(KnobSide::Below);
  VantrelTextSelectionHandleWidget h(7, HandleEnd::End, side);
  EXPECT_LT(h.knob_rect(kLocal).y, 0.0f);
  *side = KnobSide::Above;
  EXPECT_GT(h.knob_rect(kLocal).y, 0.0f);
  EXPECT_TRUE(h.pointer_down(px(10), px(10), kLocal, kCtx));
}

TEST(SelectionHandle, OnlyTheLastDragMoveIsPending) {
  VantrelTextSelectionHandleWidget h(7, HandleEnd::Start, nullptr);
  EXPECT_FALSE(h.button_dragged(0.1f, 0.1f, 0, 0, kLocal, kCtx, PointerButton::Primary));  // no press yet
  ASSERT_TRUE(h.pointer_down(px(-10), px(-10), kLocal, kCtx));
  EXPECT_TRUE(h.button_dragged(0.1f, 0.2f, 0, 0, kLocal, kCtx, PointerButton::Primary));
  EXPECT_TRUE(h.button_dragged(0.3f, 0.4f, 0, 0, kLocal, kCtx, PointerButton::Primary));
  const auto t = h.take_drag_target();
  ASSERT_TRUE(t);
  EXPECT_EQ(t->target, 7u);
  EXPECT_EQ(t->x, 0.3f);
  EXPECT_EQ(t->y, 0.4f);
  EXPECT_EQ(t->handle, 0);
  EXPECT_FALSE(h.take_drag_target());
}

TEST(SelectionHandle, ReleaseWithoutPressCallsNothing) {
  VantrelTextSelectionHandleWidget h(7, HandleEnd::End, nullptr);
  int ends = 0;
  h.on_drag_end = [&](std::uint8_t) { ++ends; };
  EXPECT_FALSE(h.pointer_up(0, 0, kLocal, kCtx));
  EXPECT_EQ(ends, 0);
  ASSERT_TRUE(h.pointer_down(px(10), px(-10), kLocal, kCtx));
  EXPECT_TRUE(h.button_up(0, 0, kLocal, kCtx, PointerButton::Primary));
  EXPECT_EQ(ends, 1);
}

TEST(SelectionHandle, KnobHasOneSharpCornerAtTheEndPoint) {
  VantrelTextSelectionHandleWidget h(7, HandleEnd::Start, nullptr);
  DisplayList out;
  h.render(out, kLocal, kCtx);
  EXPECT_EQ(h.decoration.corner_radii, (std::array<float, 4>{8.0f, 0.0f, 8.0f, 8.0f}));
  EXPECT_FALSE(out.draws_nothing());
}

}  // namespace
}  // namespace qim::vantrel_widgets::vantrel_text_selection_menu
