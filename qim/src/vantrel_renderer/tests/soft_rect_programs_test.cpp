// The rounded-rectangle programs on the CPU: which pixels each one draws and
// how much of each, checked against the shader's formulas worked out here by
// hand (with the exact erf where the shader approximates it).

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>
#include <span>
#include <string>
#include <vector>

#include "vantrel_renderer/soft/rect_programs.h"

namespace qim::vantrel_renderer::soft {
namespace rect_programs_test {
namespace {

// Draws single instances or small batches of rounded rectangles into an in-memory canvas and
// compares the pixels read back with values computed separately in double precision. A test
// usually builds an instance with rect_at or shadow_of, narrows a transform from open_transform,
// calls draw, then reads Canvas::at. These two sizes tie the steps together: the canvas allocates
// by them, ndc divides by them and draw uses them as pixel bounds, so quad and pixel rectangle
// agree only while all three use the same numbers. Expected colours are worked out in linear light
// and encoded last, to match an sRGB target.
constexpr std::int32_t kWidth = 32, kHeight = 24;
using Pixel = std::array<int, 4>;

// Lies so far outside the 32 by 24 canvas that, used as a clip or as bounds, its edges and their
// one-pixel ramps never touch a drawn pixel.
const Vec4 kEverywhere{-1e6f, -1e6f, 1e6f, 1e6f};
// Over the opaque black, colour channels show coverage while alpha stays 255; over the clear one,
// the alpha channel itself is what was drawn.
const Pixel kBlack{0, 0, 0, 255}, kClear{0, 0, 0, 0};
const Pixel kRed{255, 0, 0, 255}, kGreen{0, 255, 0, 255}, kWhite{255, 255, 255, 255};
constexpr RectProgram kPrograms[] = {RectProgram::Main, RectProgram::Solid, RectProgram::RectangularSolid,
                                     RectProgram::Decoration};

// There is no default case, so a compiler that warns about unhandled enumerators points here when
// one is added. The fallback after the switch is for values outside the listed cases.
std::string name_of(RectProgram p) {
  switch (p) {
    case RectProgram::Main: return "main";
    case RectProgram::Solid: return "solid";
    case RectProgram::RectangularSolid: return "rectangular solid";
    case RectProgram::Decoration: return "decoration";
  }
  return "?";
}

class Canvas {
 public:
  // Repeats the four background channels over 32 * 24 * 4 = 3072 bytes. The target is set up after
  // the vector has its final size because it keeps a raw pointer into it; resizing m_bytes later
  // would leave that pointer dangling.
  explicit Canvas(Pixel background, bool srgb = true) : m_bytes(std::size_t{kWidth} * kHeight * 4) {
    for (std::size_t i = 0; i < m_bytes.size(); ++i) m_bytes[i] = static_cast<std::uint8_t>(background[i % 4]);
    m_target = {m_bytes.data(), kWidth, kHeight, false, srgb};
  }
  // A copied canvas would have its own bytes but a target still pointing at the source's, so
  // drawing into the copy would change the original. Declaring these also suppresses the implicit
  // moves.
  Canvas(const Canvas&) = delete;
  Canvas& operator=(const Canvas&) = delete;

  Target& target() { return m_target; }
  // Rows are packed without padding, so pixel (5, 4) starts at byte (4 * 32 + 5) * 4 = 532. There
  // is no range check: x must be in 0..31 and y in 0..23.
  Pixel at(std::int32_t x, std::int32_t y) const {
    const std::uint8_t* p = m_bytes.data() + (std::size_t(y) * kWidth + std::size_t(x)) * 4;
    return {p[0], p[1], p[2], p[3]};
  }

 private:
  std::vector<std::uint8_t> m_bytes;
  Target m_target;
};

// Opens both the clip and the bounds, so a test that narrows one of them sees that limit's effect
// alone.
MeshTransform open_transform() {
  MeshTransform t;
  t.viewport_clip_rect = kEverywhere;
  t.viewport_bounds = kEverywhere;
  return t;
}

/// A pixel rectangle (left, top, right, bottom) in clip space.
Vec4 ndc(const Vec4& px) {
  // The y axis flips because clip space points up while pixel rows count down: (8, 6, 24, 18)
  // becomes (-0.5, 0.5, 0.5, -0.5). Nothing is clamped, so rectangles may reach past the canvas.
  return {2 * px[0] / kWidth - 1, 1 - 2 * px[1] / kHeight, 2 * px[2] / kWidth - 1, 1 - 2 * px[3] / kHeight};
}

/// An instance filling pixel rectangle `px` with `fill`, its quad exactly the rectangle.
RoundedRectInstance rect_at(const Vec4& px, const Vec4& fill, float mode = kEdgeHard) {
  RoundedRectInstance r;
  r.rect_ndc = ndc(px);
  r.rect = px;
  r.fill = fill;
  // Slot 0 is the border width, which the border tests overwrite, and slot 1 is the edge mode.
  // With a width of zero the fill reaches the rectangle's edges.
  r.border_width_and_padding = {0, mode, 0, 0};
  r.border_side_mask = {1, 1, 1, 1};
  r.shadow_side_mask = {1, 1, 1, 1};
  r.clip_rect = kEverywhere;
  return r;
}

// The context borrows the canvas's target and lets drawing reach the whole canvas, so whatever
// limits the result comes from the instance or the transform. Instances are passed on in the order
// given.
void draw(Canvas& canvas, RectProgram program, std::span<const RoundedRectInstance> instances,
          const MeshTransform& transform = open_transform()) {
  DrawContext c;
  c.target = &canvas.target();
  c.bounds = {0, 0, kWidth, kHeight};
  c.transform = transform;
  draw_rects(c, program, instances);
}

// Views the single instance as a span of length one instead of copying it, so it has to live only
// until the call returns.
void draw(Canvas& canvas, RectProgram program, const RoundedRectInstance& instance,
          const MeshTransform& transform = open_transform()) {
  draw(canvas, program, std::span<const RoundedRectInstance>(&instance, 1), transform);
}

// Linear 0.5 encodes to about 0.7354, which is byte 188; the short linear piece near black avoids
// the power curve's steep start.
double srgb_encoded(double c) { return c <= 0.0031308 ? c * 12.92 : 1.055 * std::pow(c, 1.0 / 2.4) - 0.055; }
int srgb_byte(double linear) { return static_cast<int>(std::lround(srgb_encoded(std::clamp(linear, 0.0, 1.0)) * 255)); }
// For values stored without encoding, such as alpha: 0.5 * 255 = 127.5 rounds away from zero to
// 128.
int unit_byte(double v) { return static_cast<int>(std::lround(std::clamp(v, 0.0, 1.0) * 255)); }

/// White drawn with `coverage` over opaque black on an sRGB target.
Pixel grey(double coverage) {
  // White blended over black leaves a linear value equal to the coverage, so half coverage reads
  // 188 here, not 128.
  const int v = srgb_byte(coverage);
  return {v, v, v, 255};
}

// Needs e0 and e1 to differ, since it divides by their distance. Across a ramp from 0 to 1, x =
// 0.5 gives 0.5 and x = 0.25 gives 0.15625.
double smooth(double e0, double e1, double x) {
  const double t = std::clamp((x - e0) / (e1 - e0), 0.0, 1.0);
  return t * t * (3 - 2 * t);
}

/// The ramped coverage of pixel centre (px, py) by `rect` with every corner
/// of radius `r`: zero outside, the one-pixel ramp at the edges, the corner's
/// one-pixel ramp at its arc.
double ramped_coverage(double px, double py, const Vec4& rect, double r) {
  if (px < rect[0] || px > rect[2] || py < rect[1] || py > rect[3]) return 0;
  // The nearest edge decides. A pixel touching an aligned edge has its centre 0.5 inside and gets
  // half coverage; the next one in, at 1.5, is already full.
  const double edge = smooth(0, 1, std::min({px - rect[0], rect[2] - px, py - rect[1], rect[3] - py}));
  // How far the centre lies beyond the corner circle's centre, towards the nearer vertical and
  // horizontal side. Unless both are positive the point is beside a straight side and the arc
  // plays no part; with a radius of zero that holds for every point inside.
  const double dx = std::max(rect[0] + r - px, px - (rect[2] - r)), dy = std::max(rect[1] + r - py, py - (rect[3] - r));
  if (dx <= 0 || dy <= 0) return edge;
  // For pixel (5, 4) of the rectangle (4, 2, 24, 22) with radius 6, dx = 4.5 and dy = 3.5, so the
  // distance is about 5.70. That lies on the ramp from 5 to 6 and leaves a coverage of about 0.21,
  // below the edge's 1.
  return std::min(edge, 1 - smooth(r - 1, r, std::hypot(dx, dy)));
}

::testing::AssertionResult near(const Pixel& got, const Pixel& want, int tolerance = 1) {
  // Compares channel by channel. The default tolerance of one byte step absorbs rounding
  // differences between float drawing and the double arithmetic here; a tolerance of 0 demands
  // equality.
  for (std::size_t k = 0; k < 4; ++k)
    if (std::abs(got[k] - want[k]) > tolerance)
      return ::testing::AssertionFailure() << "got (" << got[0] << ", " << got[1] << ", " << got[2] << ", " << got[3]
                                           << "), want (" << want[0] << ", " << want[1] << ", " << want[2] << ", "
                                           << want[3] << ")";
  return ::testing::AssertionSuccess();
}

TEST(SoftRectPrograms, APixelAlignedRectFillsExactlyItsPixelsOnce) {
  // Translucent as well as opaque: a pixel on the quad's diagonal drawn by
  // both triangles would come out stronger than the rest.
  for (RectProgram program : kPrograms)
    for (float mode : {kEdgeHard, 2.0f})
      for (bool translated : {false, true})
        for (float alpha : {1.0f, 0.5f}) {
          SCOPED_TRACE(name_of(program) + ", mode " + std::to_string(mode) + (translated ? ", translated" : "") +
                       ", alpha " + std::to_string(alpha));
          MeshTransform t = open_transform();
          Vec4 expected{6, 5, 14, 13};
          if (translated) {
            // The same move is given twice, in clip space for the quad and in pixels for the
            // geometry, and the two must agree: 3 pixels right is 6 / 32 and 2 pixels down is -4 /
            // 24, negative because clip space points up.
            t.translation_ndc = {2.0f * 3 / kWidth, -2.0f * 2 / kHeight};
            t.geometry_translation_pixels = {3, 2};
            expected = {9, 7, 17, 15};
          }
          Canvas canvas(kBlack);
          draw(canvas, program, rect_at({6, 5, 14, 13}, {1.0f, 0.5f, 0.25f, alpha}, mode), t);
          // The fill's colour is not premultiplied, so over black each channel is scaled by alpha
          // before encoding. Alpha stays 255 because the backdrop is opaque.
          const Pixel inside{srgb_byte(1.0 * alpha), srgb_byte(0.5 * alpha), srgb_byte(0.25 * alpha), 255};
          for (std::int32_t y = 0; y < kHeight; ++y)
            for (std::int32_t x = 0; x < kWidth; ++x) {
              const bool in = x >= expected[0] && x < expected[2] && y >= expected[1] && y < expected[3];
              // At alpha 0.5 the red channel should be 188; drawn twice it would reach 0.75 in
              // linear light, about 225, far beyond the tolerance. Outside the rectangle nothing
              // may change at all.
              ASSERT_TRUE(near(canvas.at(x, y), in ? inside : kBlack, in ? 1 : 0)) << "at " << x << ", " << y;
            }
        }
}

TEST(SoftRectPrograms, LaterInstancesBlendOverEarlierOnes) {
  Canvas canvas(kBlack);
  // The squares overlap in pixels 8 to 11. At (10, 10) half-opaque green over red leaves half of
  // each; in the reverse order the opaque red would hide the green.
  const RoundedRectInstance both[] = {rect_at({4, 4, 12, 12}, {1, 0, 0, 1}), rect_at({8, 8, 16, 16}, {0, 1, 0, 0.5f})};
  draw(canvas, RectProgram::Main, both);
  EXPECT_TRUE(near(canvas.at(5, 5), kRed));
  EXPECT_TRUE(near(canvas.at(10, 10), {srgb_byte(0.5), srgb_byte(0.5), 0, 255}));
  EXPECT_TRUE(near(canvas.at(14, 14), {0, srgb_byte(0.5), 0, 255}));
}

TEST(SoftRectPrograms, RoundedCornersCoverPartOfTheirPixelsAndMatchEachOther) {
  const Vec4 rect{4, 2, 24, 22};
  constexpr float kRadius = 6;
  for (RectProgram program : {RectProgram::Main, RectProgram::Decoration, RectProgram::Solid}) {
    SCOPED_TRACE(name_of(program));
    // The solid programs have no radii: their corners stay square.
    const bool rounded = program != RectProgram::Solid;
    Canvas canvas(kBlack);
    RoundedRectInstance r = rect_at(rect, {1, 1, 1, 1}, kEdgeRamp);
    r.radius = {kRadius, kRadius, kRadius, kRadius};
    draw(canvas, program, r);
    for (std::int32_t y = 2; y < 22; ++y)
      for (std::int32_t x = 4; x < 24; ++x) {
        const double want = ramped_coverage(x + 0.5, y + 0.5, rect, rounded ? kRadius : 0);
        ASSERT_TRUE(near(canvas.at(x, y), grey(want))) << "at " << x << ", " << y;
        // The rectangle covers columns 4 to 23 and rows 2 to 21, so x mirrors to 27 - x and y to
        // 23 - y. The match must be exact: one corner may not round differently from another.
        ASSERT_EQ(canvas.at(x, y), canvas.at(27 - x, y)) << "at " << x << ", " << y;
        ASSERT_EQ(canvas.at(x, y), canvas.at(x, 23 - y)) << "at " << x << ", " << y;
      }
    // The corner pixel's centre is 5.5 from the arc's centre on both axes, about 7.8 away and so
    // beyond radius 6. With square corners the edge ramp alone gives it half.
    EXPECT_EQ(canvas.at(4, 2), rounded ? kBlack : grey(0.5));
    const Pixel arc = canvas.at(5, 4);
    if (rounded) {
      EXPECT_GT(arc[0], 0);
      EXPECT_LT(arc[0], 255);
    }
  }
}

// The mask's order is top, right, bottom, left, as the single-side cases show. The bands are the
// colours expected in the two outermost pixels at the left and top edges.
struct BorderCase {
  const char* name;
  RectProgram program;
  Vec4 side_mask;
  float border_alpha;
  Pixel left_band, top_band;
};

TEST(SoftRectPrograms, ABorderDrawsItsBandAroundTheFill) {
  const BorderCase cases[] = {
      {"every side", RectProgram::Decoration, {1, 1, 1, 1}, 1, kGreen, kGreen},
      {"every side, main", RectProgram::Main, {1, 1, 1, 1}, 1, kGreen, kGreen},
      {"top side only", RectProgram::Main, {1, 0, 0, 0}, 1, kBlack, kGreen},
      {"left side only", RectProgram::Decoration, {0, 0, 0, 1}, 1, kGreen, kBlack},
      // The solid programs draw no border but inset their fill as if they did.
      {"solid", RectProgram::Solid, {1, 1, 1, 1}, 1, kBlack, kBlack},
      {"rectangular solid", RectProgram::RectangularSolid, {1, 1, 1, 1}, 1, kBlack, kBlack},
      // A clear border is no border: the fill reaches the edge.
      {"clear border", RectProgram::Decoration, {1, 1, 1, 1}, 0, kRed, kRed},
      {"clear border, solid", RectProgram::Solid, {1, 1, 1, 1}, 0, kRed, kRed},
  };
  for (const BorderCase& c : cases) {
    SCOPED_TRACE(c.name);
    Canvas canvas(kBlack);
    RoundedRectInstance r = rect_at({4, 4, 20, 20}, {1, 0, 0, 1});
    r.border = {0, 1, 0, c.border_alpha};
    r.border_width_and_padding[0] = 2;
    r.border_side_mask = c.side_mask;
    draw(canvas, c.program, r);
    // A border of width 2 on a rectangle starting at 4 takes pixels 4 and 5. Row and column 12
    // cross the middle, clear of the corners where two sides meet. A side that is masked off shows
    // the background, not the fill, because the fill stays inset there.
    for (std::int32_t i : {4, 5}) {
      EXPECT_EQ(canvas.at(i, 12), c.left_band) << "left band at " << i;
      EXPECT_EQ(canvas.at(12, i), c.top_band) << "top band at " << i;
    }
    for (std::int32_t i = 6; i < 18; ++i) {
      EXPECT_EQ(canvas.at(i, 12), kRed) << "fill at " << i << ", 12";
      EXPECT_EQ(canvas.at(12, i), kRed) << "fill at 12, " << i;
    }
    // The rectangle's right and bottom edges are exclusive, so 20 is already outside, just as 3
    // is.
    for (std::int32_t i : {3, 20}) {
      EXPECT_EQ(canvas.at(i, 12), kBlack) << "outside at " << i << ", 12";
      EXPECT_EQ(canvas.at(12, i), kBlack) << "outside at 12, " << i;
    }
  }
}

TEST(SoftRectPrograms, ARampedBorderFadesUnderTheFillAtItsInnerEdge) {
  for (RectProgram program : {RectProgram::Main, RectProgram::Decoration}) {
    SCOPED_TRACE(name_of(program));
    Canvas canvas(kBlack);
    RoundedRectInstance r = rect_at({4, 4, 20, 20}, {1, 0, 0, 1}, kEdgeRamp);
    r.border = {0, 1, 0, 1};
    r.border_width_and_padding[0] = 2;
    draw(canvas, program, r);
    // Half a pixel inside each edge: the outer edge is half covered by the
    // border alone; at the inner edge the fill covers half and the border
    // half of what the fill leaves.
    EXPECT_TRUE(near(canvas.at(4, 12), {0, srgb_byte(0.5), 0, 255}));
    // This centre is 1.5 inside the outer edge, so the border is full, and still half a pixel
    // short of the inner edge at 6, so no fill has begun. The fill ramps from 6 to 7 and is full
    // at pixel 7.
    EXPECT_TRUE(near(canvas.at(5, 12), kGreen));
    EXPECT_TRUE(near(canvas.at(6, 12), {srgb_byte(0.5), srgb_byte(0.25), 0, 255}));
    EXPECT_TRUE(near(canvas.at(7, 12), kRed));
  }
}

TEST(SoftRectPrograms, AClipRectStopsDrawingAtItsEdge) {
  // The instance's clip (8, 4, 20, 16), moved by the transform's clip
  // translation while the geometry stays where it is, or the viewport's.
  const Vec4 clip{9, 6, 21, 18};
  for (bool viewport : {false, true})
    for (float radius : {0.0f, 4.0f})
      for (RectProgram program : kPrograms) {
        SCOPED_TRACE(name_of(program) + (viewport ? ", viewport" : ", instance") + ", clip radius " +
                     std::to_string(radius));
        MeshTransform t = open_transform();
        // Larger than the clip on all sides and hard-edged, so the ramps found in the result come
        // from the clip and not from the rectangle.
        RoundedRectInstance instance = rect_at({2, 2, 30, 22}, {1, 1, 1, 1});
        if (viewport) {
          t.viewport_clip_rect = clip;
          t.viewport_clip_radius = {radius, radius, radius, radius};
        } else {
          t.clip_translation_pixels = {1, 2};
          instance.clip_rect = {8, 4, 20, 16};
          instance.clip_radius = {radius, radius, radius, radius};
        }
        // The rectangular program ignores the clips' radii.
        const double r = program == RectProgram::RectangularSolid ? 0.0 : radius;
        Canvas canvas(kBlack);
        draw(canvas, program, instance, t);
        for (std::int32_t y = 0; y < kHeight; ++y)
          for (std::int32_t x = 0; x < kWidth; ++x)
            ASSERT_TRUE(near(canvas.at(x, y), grey(ramped_coverage(x + 0.5, y + 0.5, clip, r))))
                << "at " << x << ", " << y;
        EXPECT_EQ(canvas.at(8, 12), kBlack);
        // Row 12 meets the clip's left edge on its straight part even with radius 4. Pixel 9 has
        // its centre 0.5 inside the edge at 9, hence half; pixel 10 is 1.5 inside and full.
        EXPECT_TRUE(near(canvas.at(9, 12), grey(0.5)));
        EXPECT_EQ(canvas.at(10, 12), kWhite);
      }
}

// Shadows: box (8, 6, 18, 17) blurred by sigma 1.5 in half-opaque black, over
// a clear target, so a pixel's alpha is the shadow's.
constexpr double kSigma = 1.5;
const Vec4 kShadowBox{8, 6, 18, 17};

/// The shadow instance of `rect` grown by `spread`; its quad reaches four
/// sigmas beyond the box.
RoundedRectInstance shadow_of(const Vec4& rect, float spread, float radius) {
  RoundedRectInstance r = rect_at(rect, {1, 1, 1, 1});
  // Replaces the quad from rect_at, which would end at the rectangle and cut the blur off. Six
  // pixels are four sigmas of 1.5, giving pixels 2 to 23 across. The quad is sized from the fixed
  // box, so rect grown by spread must equal that box.
  r.rect_ndc = ndc({kShadowBox[0] - 6, kShadowBox[1] - 6, kShadowBox[2] + 6, kShadowBox[3] + 6});
  r.radius = {radius, radius, radius, radius};
  r.shadow_color = {0, 0, 0, 0.5f};
  r.shadow_sigma_spread = {static_cast<float>(kSigma), spread, 0, 0};
  return r;
}

/// The gaussian blur of the box along one axis at x, with the exact erf.
double blurred(double x, double lower, double upper) {
  // The difference of two gaussian integrals, one for each edge. Right on an edge whose opposite
  // edge is many sigmas away the result is about 0.5, and deep inside a wide box it nears 1.
  const double k = 1 / (kSigma * std::sqrt(2.0));
  return 0.5 * (std::erf((x - lower) * k) - std::erf((x - upper) * k));
}

// Multiplying the two axes is exact only for square corners, so rounded shadows need a different
// expectation.
double box_shadow(double px, double py) {
  return blurred(px, kShadowBox[0], kShadowBox[2]) * blurred(py, kShadowBox[1], kShadowBox[3]);
}

// The 0.5 repeats the alpha of the colour set in shadow_of, and the two must change together. A
// full mask gives 128.
int shadow_alpha(double mask) { return unit_byte(0.5 * mask); }

struct ShadowCase {
  const char* name;
  Vec4 rect;
  float spread, radius;
};

TEST(SoftRectPrograms, AShadowFallsOffWithDistanceOutsideItsBox) {
  const ShadowCase cases[] = {
      {"square, spread", {9, 7, 17, 16}, 1, 0},
      {"rounded", kShadowBox, 0, 2},
  };
  // Row 11 lies where the rounded box's sides are straight for every row its
  // four samples of the vertical blur reach, so across it the rounded shadow
  // is the square one's horizontal blur, weighed by the samples.
  double samples = 0;
  for (int i = 0; i < 4; ++i) {
    // The samples are midpoints of four steps of 2.25 across three sigmas each way: -3.375,
    // -1.125, 1.125 and 3.375. Their weights add up to about 0.9986, slightly less than the true
    // integral.
    const double y = -3 * kSigma + 1.5 * kSigma * (i + 0.5);
    samples += std::exp(-y * y / (2 * kSigma * kSigma)) / (std::sqrt(2 * std::numbers::pi) * kSigma) * 1.5 * kSigma;
  }
  for (const ShadowCase& c : cases) {
    SCOPED_TRACE(c.name);
    Canvas canvas(kClear);
    draw(canvas, RectProgram::Main, shadow_of(c.rect, c.spread, c.radius));
    // From the row's centre at 11.5 the samples reach 8.125 to 14.875, within the 8 to 15 where a
    // box with radius 2 has straight sides.
    const std::int32_t y = 11;
    for (std::int32_t x = 0; x < kWidth; ++x) {
      const bool in_quad = x >= 2 && x < 24;
      const double mask = c.radius > 0 ? blurred(x + 0.5, kShadowBox[0], kShadowBox[2]) * samples
                                       : box_shadow(x + 0.5, y + 0.5);
      EXPECT_NEAR(canvas.at(x, y)[3], in_quad ? shadow_alpha(mask) : 0, 1) << "at " << x;
    }
    EXPECT_GT(canvas.at(13, y)[3], 120) << "the shadow lies under its box too";
    for (std::int32_t x = 18; x < 21; ++x) EXPECT_GT(canvas.at(x, y)[3], canvas.at(x + 1, y)[3]) << "at " << x;
    // The centre is 3.5 beyond the edge, where the mask is about 0.0098; 0.5 * 0.0098 * 255 is
    // about 1.25, so a trace is still stored.
    EXPECT_GT(canvas.at(21, y)[3], 0);
  }
}

// The mask runs top, right, bottom, left. The flags say where shadow is expected; inside means
// under the box itself, which in these cases is kept only with all four sides on.
struct SideCase {
  const char* name;
  Vec4 mask;
  bool inside, above, right, below, left;
};

TEST(SoftRectPrograms, AShadowKeepsOnlyTheSidesItsMaskNames) {
  const SideCase cases[] = {
      {"every side", {1, 1, 1, 1}, true, true, true, true, true},
      {"right", {0, 1, 0, 0}, false, false, true, false, false},
      {"top and left", {1, 0, 0, 1}, false, true, false, false, true},
      {"bottom", {0, 0, 1, 0}, false, false, false, true, false},
  };
  for (const SideCase& c : cases) {
    SCOPED_TRACE(c.name);
    Canvas canvas(kClear);
    RoundedRectInstance r = shadow_of(kShadowBox, 0, 0);
    r.shadow_side_mask = c.mask;
    draw(canvas, RectProgram::Main, r);
    // Pixels 17 and 18 lie on either side of the box's right edge, so the pair shows that the mask
    // cuts exactly there. The points stay off the diagonal corner regions, where two sides would
    // both have a say.
    const struct {
      std::int32_t x, y;
      bool drawn;
    } probes[] = {{13, 11, c.inside}, {17, 11, c.inside}, {13, 4, c.above}, {18, 11, c.right},
                  {20, 11, c.right},  {13, 19, c.below},  {6, 11, c.left}};
    for (const auto& probe : probes) {
      const int alpha = canvas.at(probe.x, probe.y)[3];
      if (probe.drawn) {
        EXPECT_GT(alpha, 0) << "at " << probe.x << ", " << probe.y;
        EXPECT_NEAR(alpha, shadow_alpha(box_shadow(probe.x + 0.5, probe.y + 0.5)), 1) << "at " << probe.x << ", " << probe.y;
      } else {
        EXPECT_EQ(alpha, 0) << "at " << probe.x << ", " << probe.y;
      }
    }
  }
}

TEST(SoftRectPrograms, TheViewportBoundsDiscardThePixelsOutsideThem) {
  // Bounds on pixel centres: both edges are kept.
  MeshTransform t = open_transform();
  // These are the centres of pixels 8 and 15 across and 5 and 12 down, so eight columns and eight
  // rows survive. A half-open rule like the one for rectangles would lose the last of each.
  t.viewport_bounds = {8.5f, 5.5f, 15.5f, 12.5f};
  struct Case {
    RectProgram program;
    bool shadow;
  };
  const Case cases[] = {{RectProgram::Main, false},
                        {RectProgram::Main, true},
                        {RectProgram::Solid, false},
                        {RectProgram::RectangularSolid, false},
                        {RectProgram::Decoration, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(name_of(c.program) + (c.shadow ? ", shadow" : ""));
    Canvas canvas(kClear);
    RoundedRectInstance r = rect_at({2, 2, 30, 22}, {1, 1, 1, 1});
    if (c.shadow) {
      r.shadow_color = {0, 0, 0, 1};
      r.shadow_sigma_spread = {2, 0, 0, 0};
    }
    draw(canvas, c.program, r, t);
    for (std::int32_t y = 0; y < kHeight; ++y)
      for (std::int32_t x = 0; x < kWidth; ++x)
        ASSERT_EQ(canvas.at(x, y)[3] != 0, x >= 8 && x <= 15 && y >= 5 && y <= 12) << "at " << x << ", " << y;
  }
}

TEST(SoftRectPrograms, ALinearTargetGetsEncodedColourPremultipliedAgain) {
  const Vec4 fill{0.2f, 0.5f, 1.0f, 0.5f};
  for (RectProgram program : kPrograms)
    for (bool srgb : {true, false}) {
      SCOPED_TRACE(name_of(program) + (srgb ? ", sRGB" : ", linear"));
      Canvas canvas(kClear, srgb);
      draw(canvas, program, rect_at({4, 4, 12, 12}, fill));
      Pixel want{0, 0, 0, unit_byte(0.5)};
      // The order of encoding and scaling differs. For green at 0.5 and alpha 0.5, the sRGB target
      // encodes the product 0.25 to 137, while the linear one gets 0.7354 * 0.5, or 94. Alpha is
      // never encoded and is 128 in both. Over a clear canvas the backdrop adds nothing, so the
      // bytes are the source colour itself.
      for (std::size_t k = 0; k < 3; ++k)
        want[k] = srgb ? srgb_byte(fill[k] * 0.5) : unit_byte(srgb_encoded(fill[k]) * 0.5);
      EXPECT_TRUE(near(canvas.at(8, 8), want));
      EXPECT_EQ(canvas.at(3, 8), kClear);
    }
}

}  // namespace
}  // namespace rect_programs_test
}  // namespace qim::vantrel_renderer::soft
