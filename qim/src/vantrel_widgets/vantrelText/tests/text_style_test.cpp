/*
 * Checks that text_style_eq compares family, flags and values without tolerance, and gives the
 * same answer with its arguments swapped.
 */
#include <gtest/gtest.h>

#include <limits>

#include "vantrel_widgets/vantrelText/text_style.h"

namespace qim::vantrel_widgets::vantrel_text {
namespace {

TEST(TextStyle, EqualityIsExact) {
  const TextStyle base{7, {14, 20, 0, 1, 0.5f, 0.25f, 0.125f, 1}, 3};
  const float nan = std::numeric_limits<float>::quiet_NaN();
  struct Case {
    const char* name;
    TextStyle other;
    bool equal;
  } cases[] = {
      {"identical", base, true},
      {"other family", {8, base.values, 3}, false},
      {"other flags", {7, base.values, 2}, false},
      {"first value", {7, {14.0001f, 20, 0, 1, 0.5f, 0.25f, 0.125f, 1}, 3}, false},
      {"last value", {7, {14, 20, 0, 1, 0.5f, 0.25f, 0.125f, 0.999f}, 3}, false},
      {"signed zero", {7, {14, 20, -0.0f, 1, 0.5f, 0.25f, 0.125f, 1}, 3}, true},
  };
  for (const Case& k : cases) {
    EXPECT_EQ(text_style_eq(base, k.other), k.equal) << k.name;
    EXPECT_EQ(text_style_eq(k.other, base), k.equal) << k.name;
  }
  // NaN is unequal to itself, so a style holding one does not even equal itself. A bytewise
  // comparison would call these two equal, and would also tell -0.0f from 0 in the signed zero
  // row.
  TextStyle broken = base;
  broken.values[4] = nan;
  EXPECT_FALSE(text_style_eq(broken, broken));
}

}  // namespace
}  // namespace qim::vantrel_widgets::vantrel_text
