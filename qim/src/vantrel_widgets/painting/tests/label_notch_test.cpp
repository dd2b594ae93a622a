/*
 * Checks the strip that interrupts a field's top border around its label. The surface is painted
 * first and the gap after it, so a second box in the list is the strip. The tests vary border
 * width and label span to pin the strip's height, its margins and when it is left out.
 */
#include "vantrel_widgets/painting/label_notch.h"

#include <gtest/gtest.h>

namespace qim::vantrel_widgets {
namespace {

// 1000 × 1000 physical pixels at scale 1: one logical pixel is 0.002 window units.
const LayoutContext kCtx{1000.0f, 1000.0f, 1.0f};
constexpr float kPx = 0.002f;
const Rgba kFill{1, 1, 1, 1};
const Rgba kGap{0, 1, 0, 1};

// A 200 × 40 px field centred on the origin.
const Rect kField{0, 0, 200 * kPx, 40 * kPx};

TEST(LabelNotch, StripCoversTheTopBorderAroundTheLabel) {
  struct Case {
    float border_px, strip_px;
  };
  // Both heights are the border plus 1.5 px: 0.5 gives 2 and 3 gives 4.5.
  for (const Case c : {Case{0.5f, 2.0f}, Case{3.0f, 4.5f}}) {
    DisplayList list;
    paint_surface_with_label_notch(list, kField, kCtx, kFill, WidgetDecoration::uniform({0, 0, 0, 1}, c.border_px, 4),
                                   -20 * kPx, 20 * kPx, kGap);
    ASSERT_EQ(list.boxes.size(), 2u) << c.border_px;
    const Rect strip = list.boxes[1].rect;
    EXPECT_EQ(list.boxes[1].fill, kGap);
    EXPECT_NEAR(strip.height, c.strip_px * kPx, 1e-6f) << c.border_px;
    EXPECT_NEAR(strip.max_y(), kField.max_y(), 1e-6f);
    // The label spans -20 to 20 px and the strip goes 2 px further on either side.
    EXPECT_NEAR(strip.min_x(), -22 * kPx, 1e-6f);
    EXPECT_NEAR(strip.max_x(), 22 * kPx, 1e-6f);
  }
}

TEST(LabelNotch, GapStaysInsideTheFieldOrVanishes) {
  const auto style = WidgetDecoration::uniform({0, 0, 0, 1}, 1, 4);
  DisplayList outside;
  // The field ends 100 px right of the origin, so a label from 150 to 170 px misses it and only
  // the surface remains.
  paint_surface_with_label_notch(outside, kField, kCtx, kFill, style, 150 * kPx, 170 * kPx, kGap);
  EXPECT_EQ(outside.boxes.size(), 1u);
  DisplayList at_left;
  paint_surface_with_label_notch(at_left, kField, kCtx, kFill, style, kField.min_x(), kField.min_x() + 10 * kPx, kGap);
  ASSERT_EQ(at_left.boxes.size(), 2u);
  // With its 2 px margin the strip would start at -102 px; it is cut at the field's edge, -100 px.
  EXPECT_NEAR(at_left.boxes[1].rect.min_x(), kField.min_x(), 1e-6f);
  DisplayList no_border;
  paint_surface_with_label_notch(no_border, kField, kCtx, kFill, WidgetDecoration{}, -20 * kPx, 20 * kPx, kGap);
  for (const auto& b : no_border.boxes) EXPECT_NE(b.fill, kGap);
}

}  // namespace
}  // namespace qim::vantrel_widgets
