/*
 * Runs the painters into empty display lists and checks what they append: the boxes of rounded
 * rectangles, borders, shadows and surfaces, the vertices of a spinner and the spans of a text
 * run. Sizes are written in logical pixels and px_rect turns them into window units. The theme
 * test changes the theme that the style functions read, so it sets a default one again before it
 * ends.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "vantrel_widgets/painting/decoration.h"
#include "vantrel_widgets/painting/painters.h"
#include "vantrel_widgets/painting/spinner_dots.h"
#include "vantrel_widgets/painting/text_paint.h"

namespace qim::vantrel_widgets {
namespace {

// 1000 × 1000 physical pixels at scale 1: one logical pixel is 0.002 window units.
const LayoutContext kCtx{1000.0f, 1000.0f, 1.0f};
constexpr float kPx = 0.002f;
const Rgba kRed{1, 0, 0, 1};
const std::array<float, 4> kOnes{1, 1, 1, 1};

// The rectangle is in centre form about the origin: 300 × 300 px is 0.6 units a side and runs from
// -0.3 to 0.3.
Rect px_rect(float w, float h) { return Rect{0, 0, w * kPx, h * kPx}; }

TEST(RoundedRect, LargeBoxesSplitIntoInnerBoxAndEdges) {
  // The inner box is inset by the 8 px radius and 1 px more on each side, hence 300 - 18 = 282.
  // Splitting adds four edge pieces to it.
  struct Case {
    float w, h;
    Rgba fill;
    std::size_t boxes;
  } cases[] = {
      {300, 300, kRed, 5},         // inner 282 × 282 = 79,524 px²
      {200, 300, kRed, 1},         // inner 182 × 282 = 51,324 px²: below the threshold
      {300, 300, {1, 0, 0, 0}, 4}, // transparent: only the edge pieces
      {1000, 40, kRed, 1},         // wide but thin: inner area under half the box
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.w << "x" << c.h);
    DisplayList list;
    paint_rounded_rect(list, px_rect(c.w, c.h), kCtx, {8, 8, 8, 8}, c.fill, {}, 0, kOnes);
    ASSERT_EQ(list.boxes.size(), c.boxes);
    // The edge pieces end the list: indices 1 to 4 behind an inner box, 0 to 3 when the fill is
    // transparent and there is none.
    if (c.boxes >= 4) {
      // Every edge piece carries the whole box's shape, so its shading matches the unsplit box.
      for (std::size_t i = list.boxes.size() - 4; i < list.boxes.size(); ++i)
        EXPECT_EQ(list.boxes[i].shape, (std::array<float, 4>{-150, -150, 150, 150}));
      float area = 0;
      for (const auto& b : list.boxes) area += b.rect.width * b.rect.height;
      // Only with the inner box do the pieces cover the whole square. An overlap would raise the
      // sum above 0.36 and a gap would lower it.
      if (c.boxes == 5) {
        EXPECT_NEAR(area, 0.6f * 0.6f, 1e-5);
      }
    }
  }
}

TEST(RoundedRect, RadiiAndBorderLimitedToHalfTheShorterSide) {
  DisplayList list;
  // Half the shorter side is 10 px, so the radii of 30 and the border of 50 come down to 10, while
  // 4 and 0 pass unchanged.
  paint_rounded_rect(list, px_rect(20, 100), kCtx, {30, 4, 30, 0}, kRed, kRed, 50, kOnes);
  ASSERT_EQ(list.boxes.size(), 1u);
  const float want[] = {10, 4, 10, 0};
  for (int i = 0; i < 4; ++i) EXPECT_NEAR(list.boxes[0].corner_radii[i], want[i], 1e-4);
  EXPECT_NEAR(list.boxes[0].border_width, 10, 1e-4);
}

TEST(Borders, SidesDashesAndUniformOutline) {
  WidgetDecoration uniform = WidgetDecoration::uniform(kRed, 1, 8);
  WidgetDecoration one_missing = uniform;
  // Kind -1 leaves a side out, and one such side is enough for the remaining three to be drawn as
  // boxes of their own.
  one_missing.left.kind = -1;
  WidgetDecoration dashed = one_missing;
  dashed.top = BorderSide{1, 30, 10, kRed, 1};
  // A dash and its gap take 40 px, so a top of 100 px starts three dashes and one of 20 px a
  // single dash. The 2 added to these counts are the solid right and bottom sides.
  struct Case {
    const char* name;
    WidgetDecoration d;
    float w;
    std::size_t boxes;
  } cases[] = {
      {"uniform with radius: one outline", uniform, 100, 1},
      {"one side absent: sides apart", one_missing, 100, 3},
      {"dashes of 30 + 10 over 100 px", dashed, 100, 2 + 3},
      {"side shorter than one dash", dashed, 20, 2 + 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    DisplayList list;
    paint_surface_border(list, px_rect(c.w, 50), kCtx, c.d);
    EXPECT_EQ(list.boxes.size(), c.boxes);
  }
  DisplayList list;
  paint_surface_border(list, px_rect(20, 50), kCtx, dashed);
  // The single dash is cut to the side's length.
  EXPECT_NEAR(list.boxes[0].rect.width, 20 * kPx, 1e-6);
}

TEST(Shadow, DrawsOnlyWithKindOpacityAndBlur) {
  SurfaceStyle s;
  s.shadow = ShadowStyle{0, 0, {0, 0, 0}, 0.5f, 4, 2, {0, 3}, {2, -1, 0.5f, 1}};
  s.decoration.corner_radii = {8, 8, 8, 8};
  DisplayList list;
  paint_surface_shadow(list, px_rect(100, 100), kCtx, s);
  ASSERT_EQ(list.boxes.size(), 1u);
  // The side strengths are limited to 0 to 1: 2 becomes 1 and -1 becomes 0, while 0.5 and 1 are
  // kept.
  EXPECT_EQ(list.boxes[0].shadow_sides, (std::array<float, 4>{1, 0, 0.5f, 1}));
  // Grown by spread + 3 blur + 1 = 15 px on every side, moved 3 px down.
  EXPECT_NEAR(list.boxes[0].rect.width, 130 * kPx, 1e-6);
  // Window units grow upwards, so 3 px down is negative.
  EXPECT_NEAR(list.boxes[0].rect.y, -3 * kPx, 1e-6);
  // The shadow reaches past the widget's rectangle, and the list has to say so.
  EXPECT_TRUE(list.overflow);

  // Each style fails one condition, in this order: no blur, kind -1, no opacity.
  for (auto blank : {ShadowStyle{0, 0, {}, 0.5f, 0}, ShadowStyle{-1, 0, {}, 0.5f, 4}, ShadowStyle{0, 0, {}, 0, 4}}) {
    DisplayList none;
    s.shadow = blank;
    paint_surface_shadow(none, px_rect(100, 100), kCtx, s);
    EXPECT_TRUE(none.boxes.empty());
    EXPECT_FALSE(none.overflow);
  }
}

TEST(Decoration, EqualityIgnoresDashOfSolidSides) {
  WidgetDecoration a = WidgetDecoration::uniform(kRed, 1, 4), b = a;
  // Both top sides are still of kind 0, where the dash length has no effect on the drawing.
  b.top.dash = 99;
  EXPECT_TRUE(decoration_eq(a, b));
  // Once both sides are dashed, the same difference in length counts.
  b.top.kind = 1;
  a.top.kind = 1;
  EXPECT_FALSE(decoration_eq(a, b));
  // A NaN width makes a decoration unequal even to itself, as with plain float comparison.
  WidgetDecoration n = WidgetDecoration::uniform(kRed, std::nanf(""), 4);
  EXPECT_FALSE(decoration_eq(n, n));
}

TEST(Decoration, ThemeStylesClampRadii) {
  struct Case {
    // The ring's radius is 3 less than the theme's and stops at 0: 10 gives 7, 2 gives 0. A
    // negative theme radius counts as 0.
    float radius, border, ring;
  } cases[] = {{2, 2, 0}, {-4, 0, 0}, {10, 10, 7}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.radius);
    vantrel_theme::Theme t;
    t.input_corner_radius = c.radius;
    t.surface_radius = c.radius;
    vantrel_theme::set_theme(t, false);
    const FieldStyle f = field_style_from_theme();
    EXPECT_EQ(f.border.corner_radii[0], c.border);
    EXPECT_EQ(f.focus_ring.corner_radii[3], c.ring);
    EXPECT_EQ(f.focus_ring.top.width, 2.0f);
    const SurfaceStyle s = surface_style_from_theme();
    // Negative zero equals zero, so the comparison of values alone would let it through; the sign
    // has to be checked apart.
    EXPECT_FALSE(std::signbit(s.decoration.corner_radii[1]));
    EXPECT_EQ(s.decoration.corner_radii[1], c.border);
  }
  vantrel_theme::set_theme({}, false);
}

TEST(Surface, UniformBorderIsOneBoxOtherwiseFillThenSides) {
  DisplayList uniform, mixed;
  paint_surface(uniform, px_rect(100, 40), kCtx, kRed, WidgetDecoration::uniform({0, 0, 1, 1}, 1, 6));
  ASSERT_EQ(uniform.boxes.size(), 1u);
  EXPECT_EQ(uniform.boxes[0].border, (Rgba{0, 0, 1, 1}));
  WidgetDecoration d = WidgetDecoration::uniform({0, 0, 1, 1}, 1, 6);
  // One side of another width ends the single outline: the fill takes a box and each side one
  // more, 1 + 4 = 5.
  d.bottom.width = 3;
  paint_surface(mixed, px_rect(100, 40), kCtx, kRed, d);
  ASSERT_EQ(mixed.boxes.size(), 5u);
  // NaN here sets the plain fill apart from the edge pieces of a split box, which carry the
  // extents of the whole.
  EXPECT_TRUE(std::isnan(mixed.boxes[0].shape[0]));
  EXPECT_EQ(mixed.boxes[0].fill, kRed);
}

TEST(Spinner, HeadIsBrightestAndTailFades) {
  SpinnerStyle s;
  s.bright_colour = {1, 1, 1, 1};
  s.dim_colour = {0, 0, 0, 1};
  DisplayList list;
  // Three and a half periods in: dot 3 leads.
  paint_spinner_dots_at(s, list, px_rect(100, 100), kCtx, 3.5 * 0.072);
  // Twelve dots of four vertices and six indices each: 12 × 4 = 48 and 12 × 6 = 72.
  ASSERT_EQ(list.vertices.size(), 48u);
  ASSERT_EQ(list.indices.size(), 72u);
  // A dot's first vertex is at four times its number. Bright is white and dim is black, so the red
  // channel alone gives the brightness.
  auto red = [&](int dot) { return list.vertices[dot * 4].colour[0]; };
  EXPECT_GT(red(3), red(2));
  EXPECT_GT(red(2), red(1));
  EXPECT_GT(red(1), red(0));
  EXPECT_EQ(red(4), 0.0f);  // ahead of the head: the end of the tail
  // The first dot sits at the top of the ring.
  EXPECT_GT(list.vertices[0].y, 0.0f);
  EXPECT_NEAR((list.vertices[1].x + list.vertices[2].x) / 2, 0.0f, 1e-6);

  s.dot_count = 0;
  DisplayList none;
  paint_spinner_dots_at(s, none, px_rect(100, 100), kCtx, 1);
  EXPECT_TRUE(none.draws_nothing());
}

TEST(TextPaint, OverrideColourCoversEveryRun) {
  DisplayList list;
  // The run comes without spans, so the override has to create one, from 0 to the 3 bytes of the
  // text.
  paint_text_layout(list, text_run("abc", px_rect(100, 20), 14, 16, 0xff000000u), 0xff0000ffu);
  ASSERT_EQ(list.texts.size(), 1u);
  ASSERT_EQ(list.texts[0].spans.size(), 1u);
  EXPECT_EQ(list.texts[0].spans[0].end, 3u);
  EXPECT_TRUE(list.texts[0].spans[0].has_colour);
  EXPECT_EQ(list.texts[0].spans[0].colour, 0xff0000ffu);
  struct Case {
    // 12.1 is nearer to 12 than to 12.25, 0.2 is raised to 1, and 10 × 1.33 = 13.3 goes to 13.25.
    // 2e6 is beyond the rounding limit and comes back as it is.
    float logical, scale, want;
  } cases[] = {{12, 1.0f, 12}, {12.1f, 1.0f, 12}, {0.2f, 1.0f, 1}, {10, 1.33f, 13.25f}, {2e6f, 1, 2e6f}};
  for (const auto& c : cases) EXPECT_EQ(text_px(c.logical, c.scale), c.want);
}

}  // namespace
}  // namespace qim::vantrel_widgets
