#include <gtest/gtest.h>

#include <cmath>

#include "vantrel_controller/controller_table.h"
#include "vantrel_controller/layout.h"
#include "vantrel_widgets/vantrelStack/vantrel_stack.h"

namespace qim::vantrel_widgets::vantrel_stack {
namespace {

const LayoutContext kCtx{1000.0f, 1000.0f, 1.0f};  // 1 logical px = 0.002 units
const Rect kSquare{0, 0, 1, 1};                     // 500 × 500 logical px

ChildLayout child(float w = 0.2f, float h = 0.1f) {
  ChildLayout c;
  c.requested = Rect{0.3f, 0.3f, w, h};
  return c;
}

StackSlot slot(std::uint32_t sizing, float a = 0, float b = 0, StackAnchor anchor = StackAnchor::Centre) {
  StackSlot s;
  s.sizing = sizing;
  s.value_a = a;
  s.value_b = b;
  s.anchor = anchor;
  return s;
}

void expect_rect(const Rect& got, const Rect& want) {
  EXPECT_NEAR(got.x, want.x, 1e-5);
  EXPECT_NEAR(got.y, want.y, 1e-5);
  EXPECT_NEAR(got.width, want.width, 1e-5);
  EXPECT_NEAR(got.height, want.height, 1e-5);
}

TEST(Stack, SizingRules) {
  struct Case {
    const char* name;
    StackSlot slot;
    Rect want;
  } cases[] = {
      {"fill", slot(0), kSquare},
      {"code 14 fills", slot(14), kSquare},
      {"natural", slot(1, 0, 0, StackAnchor::TopLeft), Rect{-0.4f, 0.45f, 0.2f, 0.1f}},
      {"fixed at the bottom-right", slot(2, 300, 200, StackAnchor::BottomRight),
       Rect{0.5f - 0.3f, -0.5f + 0.2f, 0.6f, 0.4f}},
      {"fixed larger than the box", slot(11, 900, 100), Rect{0, 0, 1.0f, 0.2f}},
      {"fixed width", slot(3, 100), Rect{0, 0, 0.2f, 0.1f}},
      {"fixed height", slot(4, 100), Rect{0, 0, 0.2f, 0.2f}},
      {"cover ratio 2 is twice as wide", slot(5, 2), Rect{0, 0, 2.0f, 1.0f}},
      {"contain ratio 2 is half as tall", slot(6, 2), Rect{0, 0, 1.0f, 0.5f}},
      {"ratio from height", slot(7, 0.5f), Rect{0, 0, 0.5f, 1.0f}},
      {"ratio from width", slot(13, 4), Rect{0, 0, 1.0f, 0.25f}},
      {"non-finite ratio counts as 1", slot(8, std::nanf("")), kSquare},
      {"physical width", slot(15, 0, 250, StackAnchor::MiddleLeft), Rect{-0.25f, 0, 0.5f, 1.0f}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    VantrelStack stack({c.slot});
    const auto p = stack.arrange_children(kSquare, {child()}, kCtx);
    ASSERT_TRUE(p && p->size() == 1);
    EXPECT_TRUE((*p)[0].shown);
    expect_rect((*p)[0].rect, c.want);
  }
}

TEST(Stack, ChildLimitsApplyAndCoverMayOverflow) {
  ChildLayout limited = child();
  limited.max_width = 100;
  limited.min_height = 300;
  VantrelStack stack({slot(1)});
  auto p = stack.arrange_children(kSquare, {limited}, kCtx);
  expect_rect((*p)[0].rect, Rect{0, 0, 0.2f, 0.6f});
  VantrelStack fill({slot(0)});
  p = fill.arrange_children(kSquare, {limited}, kCtx);
  expect_rect((*p)[0].rect, Rect{0, 0, 0.2f, 1.0f});
  VantrelStack cover({slot(5, 2)});
  p = cover.arrange_children(kSquare, {limited}, kCtx);
  EXPECT_NEAR((*p)[0].rect.width, 0.2f, 1e-5);  // the maximum still holds under cover
}

TEST(Stack, ChoosingTheRule) {
  StackSlot keyed = slot(2, 100, 100, StackAnchor::TopLeft);
  keyed.key = "badge";
  StackSlot keyed_without_sizing = keyed;
  keyed_without_sizing.sizing.reset();
  keyed_without_sizing.key = "ghost";
  VantrelStack stack({slot(1), keyed_without_sizing, keyed}, {std::nullopt, "ghost", "nothing", "badge"});
  const auto p = *stack.arrange_children(kSquare, {child(), child(), child(), child()}, kCtx);
  ASSERT_EQ(p.size(), 4u);
  expect_rect(p[0].rect, Rect{0, 0, 0.2f, 0.1f});   // slot 0
  expect_rect(p[1].rect, kSquare);  // its key's slot has no sizing: slot 1 by position, which fills
  expect_rect(p[2].rect, Rect{-0.4f, 0.4f, 0.2f, 0.2f});  // no slot with its key: slot 2 by position
  expect_rect(p[3].rect, Rect{-0.4f, 0.4f, 0.2f, 0.2f});  // matched by key
  EXPECT_EQ(stack.last_placements.size(), 4u);
}

TEST(Stack, DefaultRuleMarginsAndHiddenChildren) {
  VantrelStack stack({slot(1)});
  ChildLayout hidden = child();
  hidden.visible = false;
  auto p = *stack.arrange_children(kSquare, {child(), child(), hidden}, kCtx);
  expect_rect(p[1].rect, kSquare);  // no slot: fill at the centre
  EXPECT_FALSE(p[2].shown);
  EXPECT_EQ(p[2].rect, hidden.requested);

  StackSlot huge = slot(0);
  huge.margin_left = huge.margin_right = 400;
  VantrelStack squeezed({huge});
  p = *squeezed.arrange_children(kSquare, {child()}, kCtx);
  EXPECT_TRUE(p[0].shown);
  EXPECT_EQ(p[0].rect.width, 0.0f);

  const VantrelStack overlay = VantrelStack::overlay();
  EXPECT_EQ(overlay.slot_for(1).margin_left, 18.0f);
  EXPECT_EQ(overlay.slot_for(1).margin_top, 12.0f);
}

TEST(Stack, DebugOutlinesOnlyWhenOn) {
  using namespace vantrel_controller;
  auto c = controller_new(kCtx);
  const WidgetId id = controller_insert_widget(*c, std::nullopt, kSquare, {}, std::make_unique<VantrelStack>());
  controller_insert_child(*c, id, Rect{0, 0, 0.2f, 0.2f}, {}, std::make_unique<VantrelStack>());
  controller_insert_child(*c, id, Rect{0, 0, 0.2f, 0.2f}, {}, std::make_unique<VantrelStack>());
  controller_ensure_layout(*c);
  auto* stack = controller_widget_as<VantrelStack>(*c, id);
  ASSERT_TRUE(stack);
  ASSERT_EQ(stack->last_placements.size(), 2u);
  struct Case {
    StackDebug mode;
    std::size_t quads;
  } cases[] = {{StackDebug::Off, 0}, {StackDebug::Outlines, 8}, {StackDebug::OutlinesOverFill, 10}};
  for (const auto& m : cases) {
    stack->debug = m.mode;
    DisplayList list;
    stack->render(list, kSquare, kCtx);
    EXPECT_EQ(list.vertices.size(), m.quads * 4);
  }
  DisplayList list;
  stack->render(list, kSquare, kCtx);
  EXPECT_EQ(list.vertices[4].colour, (std::array<float, 4>{0.08f, 0.68f, 1.0f, 0.92f}));
}

}  // namespace
}  // namespace qim::vantrel_widgets::vantrel_stack
