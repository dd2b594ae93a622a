#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "vantrel_widgets/vantrelStack/stack_layers.h"

namespace qim::vantrel_widgets::vantrel_stack {
namespace {

StackSlot placed(std::uint32_t code, float a = 0, float b = 0) {
  StackSlot s = stack_default_layer();
  s.sizing = code;
  s.value_a = a;
  s.value_b = b;
  return s;
}

TEST(StackLayers, PlacementsCompareOnlyWhatTheirModeReads) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  struct Case {
    StackSlot a, b;
    bool equal;
  } cases[] = {
      {placed(9, 1, 2), placed(9, 5, 6), true},     // fill reads no size
      {placed(11, 1, 2), placed(11, 1, 3), false},  // plain fixed reads both
      {placed(12, 1, 2), placed(12, 1, 9), true},   // plain mode 3 reads the first only
      {placed(12, 1, 2), placed(12, 4, 2), false},
      {placed(2, 1, 2), placed(2, 1, 3), false},    // sub-mode 2 reads both
      {placed(5, 1, 2), placed(5, 1, 3), true},     // sub-modes 3..8 read the first
      {placed(0, 1, 2), placed(1, 1, 2), false},    // different sub-modes
      {placed(0, 1, 2), placed(0, 7, 8), true},
      {placed(11, nan, 1), placed(11, nan, 1), false},
      {placed(9), [] { auto s = placed(9); s.margin_top = 1; return s; }(), false},
      {placed(9), [] { auto s = placed(9); s.anchor = StackAnchor::TopLeft; return s; }(), false},
  };
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(stack_layers_equal(cases[i].a, cases[i].b), cases[i].equal);
  }
}

TEST(StackLayers, PlacingKeepsNamesAndAppendsUnknownLayers) {
  VantrelStack stack;
  stack_place_layer(stack, "content", stack_default_layer());
  stack_place_layer(stack, "hit", stack_default_layer());
  ASSERT_EQ(stack.slots.size(), 2u);
  auto equal_again = placed(9, 40, 50);  // the fill mode ignores the sizes
  stack_place_layer(stack, "content", equal_again);
  EXPECT_EQ(stack.slots[0].value_a, 0.0f);
  stack_place_layer(stack, "content", placed(11, 40, 50));
  ASSERT_EQ(stack.slots.size(), 2u);
  EXPECT_EQ(stack.slots[0].key, "content");
  EXPECT_EQ(stack.slots[0].sizing, 11u);
  EXPECT_EQ(stack.slots[0].value_b, 50.0f);
  EXPECT_EQ(stack.slots[1].sizing, 9u);
}

TEST(StackLayers, NamingAChildPastTheEndLeavesTheGapUnnamed) {
  VantrelStack stack;
  stack_name_child(stack, 1, "hit");
  ASSERT_EQ(stack.child_keys.size(), 2u);
  EXPECT_FALSE(stack.child_keys[0]);
  EXPECT_EQ(stack.child_keys[1], "hit");
  stack_name_child(stack, 0, "content");
  stack_name_child(stack, 1, "hit");
  EXPECT_EQ(stack.child_keys, (std::vector<std::optional<std::string>>{"content", "hit"}));
}

}  // namespace
}  // namespace qim::vantrel_widgets::vantrel_stack
