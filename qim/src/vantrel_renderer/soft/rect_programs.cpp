#include "vantrel_renderer/soft/rect_programs.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

namespace qim::vantrel_renderer::soft {
// Named, so that these helpers and those of the other soft programs may share
// a unity batch.
namespace rect_shading {
namespace {

constexpr float kPi = 3.141592653589793f;

Vec4 moved(const Vec4& r, const Vec2& by) { return {r[0] + by[0], r[1] + by[1], r[2] + by[0], r[3] + by[1]}; }

bool every_side(const Vec4& mask) { return mask[0] > 0.5f && mask[1] > 0.5f && mask[2] > 0.5f && mask[3] > 0.5f; }

/// The shader's clamp, min(max(x, lo), hi), which, unlike std::clamp, may be
/// given lo above hi.
float clamp_between(float x, float lo, float hi) { return std::min(std::max(x, lo), hi); }

float sign_of(float x) { return x > 0.0f ? 1.0f : x < 0.0f ? -1.0f : 0.0f; }

/// The shader's approximation of erf, not std::erf: the blur's edge then
/// falls off as the GPU's does.
float erf_approx(float x) {
  const float s = sign_of(x), a = std::fabs(x);
  float v = 1.0f + (0.278393f + (0.230389f + 0.078108f * (a * a)) * a) * a;
  v = v * v;
  return s - s / (v * v);
}

/// What the shader outputs for premultiplied `colour`.
Vec4 emitted(const DrawContext& c, const Vec4& colour) { return output_premultiplied(*c.target, colour); }

/// Blends premultiplied `colour` at (x, y).
void emit(const DrawContext& c, std::int32_t x, std::int32_t y, const Vec4& colour) {
  blend(*c.target, x, y, emitted(c, colour), c.blend);
}

/// Drops from [first, end) the pixels whose centres lie below `lo` or above
/// `hi`, keeping one to spare on each side against rounding; bounds that are
/// not numbers drop nothing.
void narrow(std::int32_t& first, std::int32_t& end, double lo, double hi) {
  const double from = std::floor(lo) - 1.0, to = std::ceil(hi) + 1.0;
  if (from > first) first = static_cast<std::int32_t>(std::min(from, static_cast<double>(end)));
  if (to < end) end = static_cast<std::int32_t>(std::max(to, static_cast<double>(first)));
}

/// `b` less the pixels whose centres lie outside `area` grown by `margin`.
Bounds within(Bounds b, const Vec4& area, double margin = 0.0) {
  narrow(b.left, b.right, area[0] - margin, area[2] + margin);
  narrow(b.top, b.bottom, area[1] - margin, area[3] + margin);
  return b;
}

/// What the vertex entries pass on; flat, the same at every corner.
struct Varyings {
  Vec4 rect{}, radius{}, fill{}, border{};
  float border_width = 0.0f, mode = 0.0f;
  Vec4 border_side_mask{}, clip_rect{}, clip_radius{};
};

Varyings pass_decoration(const MeshTransform& t, const RoundedRectInstance& r) {
  Varyings v;
  v.rect = moved(r.rect, t.geometry_translation_pixels);
  v.radius = r.radius;
  v.fill = r.fill;
  v.border = r.border;
  v.border_width = r.border_width_and_padding[0];
  v.mode = r.border_width_and_padding[1];
  v.border_side_mask = r.border_side_mask;
  v.clip_rect = moved(r.clip_rect, t.clip_translation_pixels);
  v.clip_radius = r.clip_radius;
  return v;
}

Varyings pass_solid(const MeshTransform& t, const RoundedRectInstance& r) {
  Varyings v;
  // A solid instance whose border is masked out still insets its fill, as
  // the general program does, so switching programs never moves an edge.
  const float width = r.border_width_and_padding[0];
  const float inset = (width > 0.0f && r.border[3] > 0.0f) ? width : 0.0f;
  const Vec4 rect = moved(r.rect, t.geometry_translation_pixels);
  v.rect = {rect[0] + inset, rect[1] + inset, rect[2] + -inset, rect[3] + -inset};
  v.fill = r.fill;
  v.mode = r.border_width_and_padding[1];
  v.clip_rect = moved(r.clip_rect, t.clip_translation_pixels);
  v.clip_radius = r.clip_radius;
  return v;
}

float clip_coverage(const MeshTransform& t, Vec2 p, const Varyings& v) {
  return rounded_rect_alpha(t, p, v.clip_rect, v.clip_radius, kEdgeRamp) *
         rounded_rect_alpha(t, p, t.viewport_clip_rect, t.viewport_clip_radius, kEdgeRamp);
}

float rectangular_edge_alpha(Vec2 p, const Vec4& rect) {
  return smoothstep(0.0f, 1.0f, std::min(std::min(p[0] - rect[0], rect[2] - p[0]), std::min(p[1] - rect[1], rect[3] - p[1])));
}

/// The pixels of a row at which rounded_rect_alpha is exactly 1 for every
/// area added: there an instance's coverage is whole and its colour the same
/// at every pixel, worked out once. Found from the shader's own conditions
/// for the row, with a pixel to spare at each end of the span.
class SolidRows {
 public:
  SolidRows(const MeshTransform& t, const Bounds& box) : m_bounds(t.viewport_bounds), m_box(box) {
    m_never = !finite(m_bounds);
  }

  void add(const Vec4& rect, const Vec4& radius, float mode) {
    if (!finite(rect) || !finite(radius) || !std::isfinite(mode) || m_count == m_areas.size()) {
      m_never = true;
      return;
    }
    m_areas[m_count++] = {rect, radius, mode};
  }

  bool contains(std::int32_t x, std::int32_t y) {
    const auto [first, last] = run(y);
    return x >= first && x <= last;
  }

  /// The first and last pixel of row y where the coverage is whole (first
  /// beyond last: none).
  std::pair<std::int32_t, std::int32_t> run(std::int32_t y) {
    if (m_never) return {1, 0};
    if (y != m_row) span_of(y);
    return {m_first, m_last};
  }

 private:
  struct Area {
    Vec4 rect{}, radius{};
    float mode = 0.0f;
  };

  static bool finite(const Vec4& v) {
    return std::isfinite(v[0]) && std::isfinite(v[1]) && std::isfinite(v[2]) && std::isfinite(v[3]);
  }

  void span_of(std::int32_t y) {
    m_row = y;
    m_first = 1;
    m_last = 0;
    const float py = static_cast<float>(y) + 0.5f;
    const Vec4& b = m_bounds;
    if (py < b[1] || py > b[3]) return;
    // The centres p.x of the span lie in [lo, hi].
    double lo = b[0], hi = b[2];
    for (std::size_t i = 0; i < m_count; ++i) {
      const Vec4& r = m_areas[i].rect;
      const Vec4& radius = m_areas[i].radius;
      const float mode = m_areas[i].mode;
      if (mode > 1.5f) {
        // The pixel's whole square lies in the rectangle; corners are ignored.
        if (!(py - 0.5f >= r[1] && py + 0.5f <= r[3])) return;
        lo = std::max(lo, double{r[0]} + 0.5);
        hi = std::min(hi, double{r[2]} - 0.5);
        continue;
      }
      if (py < r[1] || py > r[3]) return;
      lo = std::max(lo, double{r[0]});
      hi = std::min(hi, double{r[2]});
      if (mode > 0.5f) {
        // The ramp is whole a pixel or more inside every edge.
        if (!(py - r[1] >= 1.0f && r[3] - py >= 1.0f)) return;
        lo = std::max(lo, double{r[0]} + 1.0);
        hi = std::min(hi, double{r[2]} - 1.0);
      }
      // Outside every corner's square, where the arc may take coverage away.
      if (py < r[1] + radius[0]) lo = std::max(lo, double{r[0] + radius[0]});
      if (py < r[1] + radius[1]) hi = std::min(hi, double{r[2] - radius[1]});
      if (py > r[3] - radius[2]) hi = std::min(hi, double{r[2] - radius[2]});
      if (py > r[3] - radius[3]) lo = std::max(lo, double{r[0] + radius[3]});
    }
    const double first = std::max(static_cast<double>(m_box.left), std::ceil(lo - 0.5) + 1.0);
    const double last = std::min(static_cast<double>(m_box.right) - 1.0, std::floor(hi - 0.5) - 1.0);
    if (!(first <= last)) return;
    m_first = static_cast<std::int32_t>(first);
    m_last = static_cast<std::int32_t>(last);
  }

  Vec4 m_bounds;
  Bounds m_box;
  std::array<Area, 4> m_areas{};
  std::size_t m_count = 0;
  bool m_never = false;
  std::int32_t m_row = std::numeric_limits<std::int32_t>::min(), m_first = 1, m_last = 0;
};

/// Rows where clip_coverage is whole.
SolidRows clip_rows(const MeshTransform& t, const Bounds& box, const Varyings& v) {
  SolidRows rows(t, box);
  rows.add(v.clip_rect, v.clip_radius, kEdgeRamp);
  rows.add(t.viewport_clip_rect, t.viewport_clip_radius, kEdgeRamp);
  return rows;
}

/// fill_and_border, with what depends only on the instance worked out once.
class FillAndBorder {
 public:
  explicit FillAndBorder(const Varyings& v) : m_v(v) {
    m_bordered = !(v.border_width <= 0.0f || v.border[3] <= 0.0f);
    const float w = v.border_width;
    m_inner_rect = {v.rect[0] + w, v.rect[1] + w, v.rect[2] + -w, v.rect[3] + -w};
    for (int k = 0; k < 4; ++k) m_inner_radius[k] = std::max(v.radius[k] - w, 0.0f);
    m_has_inner = m_inner_rect[0] < m_inner_rect[2] && m_inner_rect[1] < m_inner_rect[3];
    m_no_sides = w <= 0.0f;
    m_every_side = every_side(v.border_side_mask);
  }

  /// False where the shader discards.
  bool shade(const MeshTransform& t, Vec2 p, float clip, Vec4& out) const {
    const float outer = rounded_rect_alpha(t, p, m_v.rect, m_v.radius, m_v.mode);
    if (outer <= 0.0f) return false;
    if (!m_bordered) {
      out = colour_of(outer, 0.0f, clip, 0.0f);
      return true;
    }
    const float inner = m_has_inner ? rounded_rect_alpha(t, p, m_inner_rect, m_inner_radius, m_v.mode) : 0.0f;
    out = colour_of(outer, inner, clip, side_activity(p));
    return true;
  }

  /// Adds to `rows` the areas whose coverage must be whole for the colour to
  /// be `out` at a pixel, where clip_coverage is whole too; false when no
  /// pixel has one colour (a border with no inside has a band everywhere).
  bool whole(SolidRows& rows, Vec4& out) const {
    if (m_bordered && !m_has_inner) return false;
    rows.add(m_v.rect, m_v.radius, m_v.mode);
    if (m_bordered) rows.add(m_inner_rect, m_inner_radius, m_v.mode);
    // With the inner edge whole the band is empty, so which side the pixel
    // is on no longer counts.
    out = colour_of(1.0f, 1.0f, 1.0f, 0.0f);
    return true;
  }

 private:
  Vec4 colour_of(float outer, float inner, float clip, float side) const {
    const Vec4& fill = m_v.fill;
    if (!m_bordered) {
      const float alpha = fill[3] * outer * clip;
      return {fill[0] * alpha, fill[1] * alpha, fill[2] * alpha, alpha};
    }
    const float fill_alpha = fill[3] * inner * clip;
    const float band = std::max(outer - inner, 0.0f) * side;
    const Vec4& border = m_v.border;
    const float border_alpha = border[3] * band * clip * (1.0f - fill_alpha);
    return {fill[0] * fill_alpha + border[0] * border_alpha, fill[1] * fill_alpha + border[1] * border_alpha,
            fill[2] * fill_alpha + border[2] * border_alpha, fill_alpha + border_alpha};
  }

  /// border_side_activity: whether p lies in the band of a side the mask keeps.
  float side_activity(Vec2 p) const {
    if (m_no_sides) return 0.0f;
    if (m_every_side) return 1.0f;
    const Vec4& r = m_v.rect;
    const Vec4& mask = m_v.border_side_mask;
    const float w = m_v.border_width;
    return (mask[0] > 0.5f && p[1] - r[1] <= w) || (mask[1] > 0.5f && r[2] - p[0] <= w) ||
                   (mask[2] > 0.5f && r[3] - p[1] <= w) || (mask[3] > 0.5f && p[0] - r[0] <= w)
               ? 1.0f
               : 0.0f;
  }

  Varyings m_v;
  bool m_bordered = false, m_has_inner = false, m_no_sides = false, m_every_side = false;
  Vec4 m_inner_rect{}, m_inner_radius{};
};

/// fs_main's shadow: a box, or a box with its largest corner radius, blurred
/// by a gaussian of `sigma`, kept on the sides its mask names. What depends
/// on the row alone (the vertical blur, the rounded box's width at each of
/// its samples) is worked out once a row, with the shader's own arithmetic.
class Shadow {
 public:
  Shadow(const RoundedRectInstance& r, const Varyings& v) : m_colour(r.shadow_color), m_side_mask(r.shadow_side_mask) {
    const float sigma = r.shadow_sigma_spread[0];
    const float spread = r.shadow_sigma_spread[1];
    m_lower = {v.rect[0] - spread, v.rect[1] - spread};
    m_upper = {v.rect[2] + spread, v.rect[3] + spread};
    m_every_side = every_side(m_side_mask);
    m_corner = std::max(std::max(v.radius[0], v.radius[1]), std::max(v.radius[2], v.radius[3]));
    m_rounded = m_corner > 0.5f;
    m_scale = std::sqrt(0.5f) / sigma;
    m_centre = {(m_lower[0] + m_upper[0]) * 0.5f, (m_lower[1] + m_upper[1]) * 0.5f};
    m_half_size = {(m_upper[0] - m_lower[0]) * 0.5f, (m_upper[1] - m_lower[1]) * 0.5f};
    m_straight = {m_half_size[0] - m_corner, m_half_size[1] - m_corner};
    m_corner_squared = m_corner * m_corner;
    m_reach = {-3.0f * sigma, 3.0f * sigma};
    m_two_sigma_squared = 2.0f * sigma * sigma;
    m_gaussian_scale = std::sqrt(2.0f * kPi) * sigma;
  }

  /// Whether the instance draws a shadow rather than its fill and border.
  static bool drawn(const RoundedRectInstance& r) { return r.shadow_sigma_spread[0] > 0.0f && r.shadow_color[3] > 0.0f; }

  /// False where the shader discards; `p` lies on row `y`.
  bool shade(std::int32_t y, Vec2 p, float clip, Vec4& out) {
    const float side = side_activity(p);
    if (side <= 0.0f) return false;
    if (y != m_row) start_row(y, p[1]);
    const float mask = m_rounded ? rounded_box(p) : box(p);
    const float alpha = m_colour[3] * mask * side * clip;
    if (alpha <= 0.0f) return false;
    out = {m_colour[0] * alpha, m_colour[1] * alpha, m_colour[2] * alpha, alpha};
    return true;
  }

 private:
  float side_activity(Vec2 p) const {
    if (m_every_side) return 1.0f;
    const Vec4& mask = m_side_mask;
    return (mask[0] > 0.5f && p[1] <= m_lower[1]) || (mask[1] > 0.5f && p[0] >= m_upper[0]) ||
                   (mask[2] > 0.5f && p[1] >= m_upper[1]) || (mask[3] > 0.5f && p[0] <= m_lower[0])
               ? 1.0f
               : 0.0f;
  }

  static float integral(float x) { return 0.5f + 0.5f * erf_approx(x); }

  float gaussian(float x) const { return std::exp(-(x * x) / m_two_sigma_squared) / m_gaussian_scale; }

  void start_row(std::int32_t y, float py) {
    m_row = y;
    if (!m_rounded) {
      // box_shadow's vertical factors.
      m_top = integral((py - m_lower[1]) * m_scale);
      m_bottom = integral((py - m_upper[1]) * m_scale);
      return;
    }
    // rounded_box_shadow's samples of the vertical blur, and for each the
    // half width of the box's row (rounded_box_shadow_x) it weighs.
    const float cy = py - m_centre[1];
    const float low = cy - m_half_size[1], high = cy + m_half_size[1];
    const float start = clamp_between(m_reach[0], low, high), end = clamp_between(m_reach[1], low, high);
    m_step = (end - start) * 0.25f;
    if (m_step <= 0.0f) return;
    float sample = start + m_step * 0.5f;
    for (std::size_t i = 0; i < 4; ++i) {
      const float delta = std::min(m_straight[1] - std::fabs(cy - sample), 0.0f);
      m_curved[i] = m_straight[0] + std::sqrt(std::max(0.0f, m_corner_squared - delta * delta));
      m_weight[i] = gaussian(sample);
      sample += m_step;
    }
  }

  float box(Vec2 p) const {
    const float ix = integral((p[0] - m_lower[0]) * m_scale);
    const float iz = integral((p[0] - m_upper[0]) * m_scale);
    return (iz - ix) * (m_bottom - m_top);
  }

  float rounded_box(Vec2 p) const {
    if (m_step <= 0.0f) return 0.0f;
    const float cx = p[0] - m_centre[0];
    float value = 0.0f;
    for (std::size_t i = 0; i < 4; ++i) {
      const float across = integral((cx + m_curved[i]) * m_scale) - integral((cx - m_curved[i]) * m_scale);
      value += across * m_weight[i] * m_step;
    }
    return value;
  }

  Vec4 m_colour, m_side_mask;
  Vec2 m_lower{}, m_upper{}, m_centre{}, m_half_size{}, m_straight{}, m_reach{};
  float m_corner = 0.0f, m_corner_squared = 0.0f, m_scale = 0.0f;
  float m_two_sigma_squared = 0.0f, m_gaussian_scale = 0.0f;
  bool m_every_side = false, m_rounded = false;
  // The row worked out last.
  std::int32_t m_row = std::numeric_limits<std::int32_t>::min();
  float m_top = 0.0f, m_bottom = 0.0f, m_step = 0.0f;
  std::array<float, 4> m_curved{}, m_weight{};
};

/// The pixels outside which every program's coverage is zero: the pass's,
/// within the viewport bounds and both clip rectangles.
Bounds clipped_box(const DrawContext& c, const Varyings& v) {
  return within(within(within(c.bounds, c.transform.viewport_bounds), c.transform.viewport_clip_rect), v.clip_rect);
}

Vec2 centre_of(std::int32_t x, std::int32_t y) { return {static_cast<float>(x) + 0.5f, static_cast<float>(y) + 0.5f}; }

/// Runs the vertex stage's strip for one instance and `shade(x, y, colour)`
/// for each pixel of it within `box`, blending the colour where it returns
/// true. Where `whole` says the coverage is whole, the pixels take
/// `whole_colour` (if `whole_drawn`) a row at a time instead.
template <class Shade>
void cover_quad(const DrawContext& c, const Bounds& box, const RoundedRectInstance& r, Shade&& shade,
                SolidRows* whole = nullptr, const Vec4& whole_colour = {}, bool whole_drawn = false) {
  if (box.left >= box.right || box.top >= box.bottom) return;
  const Vec4& q = r.rect_ndc;
  const Vec2 t = c.transform.translation_ndc;
  const Target& target = *c.target;
  const Vec2 v0 = pixel_of(target, {q[0] + t[0], q[1] + t[1]});
  const Vec2 v1 = pixel_of(target, {q[2] + t[0], q[1] + t[1]});
  const Vec2 v2 = pixel_of(target, {q[0] + t[0], q[3] + t[1]});
  const Vec2 v3 = pixel_of(target, {q[2] + t[0], q[3] + t[1]});
  const Vec4 whole_out = emitted(c, whole_colour);
  const auto row = [&](std::int32_t y, std::int32_t from, std::int32_t to) {
    std::int32_t first = to + 1, last = to;  // the whole part
    if (whole) {
      const auto [f, l] = whole->run(y);
      if (std::max(from, f) <= std::min(to, l)) {
        first = std::max(from, f);
        last = std::min(to, l);
      }
    }
    const auto fragments = [&](std::int32_t a, std::int32_t b) {
      for (std::int32_t x = a; x <= b; ++x) {
        Vec4 colour{};
        if (shade(x, y, colour)) emit(c, x, y, colour);
      }
    };
    fragments(from, first - 1);
    if (first <= last && whole_drawn) blend_run(*c.target, y, first, last, whole_out, c.blend);
    fragments(std::max(first, last + 1), to);
  };
  cover_triangle_runs(box, v0, v1, v2, row);
  cover_triangle_runs(box, v2, v1, v3, row);
}

/// fs_decoration, and fs_main for an instance without a shadow.
void draw_fill_and_border(const DrawContext& c, const RoundedRectInstance& r, const Varyings& v, const Bounds& box) {
  const MeshTransform& t = c.transform;
  const FillAndBorder paint(v);
  SolidRows whole = clip_rows(t, box, v);
  Vec4 whole_colour{};
  const bool has_whole = paint.whole(whole, whole_colour);
  cover_quad(
      c, box, r,
      [&](std::int32_t x, std::int32_t y, Vec4& out) {
        const Vec2 p = centre_of(x, y);
        const float clip = clip_coverage(t, p, v);
        return !(clip <= 0.0f) && paint.shade(t, p, clip, out);
      },
      has_whole ? &whole : nullptr, whole_colour, true);
}

void draw_main(const DrawContext& c, const RoundedRectInstance& r) {
  const MeshTransform& t = c.transform;
  const Varyings v = pass_decoration(t, r);
  const Bounds box = clipped_box(c, v);
  if (!Shadow::drawn(r)) {
    draw_fill_and_border(c, r, v, within(box, v.rect, 0.5));
    return;
  }
  // The blur reaches beyond the rectangle, as far as the quad does.
  Shadow shadow(r, v);
  SolidRows unclipped = clip_rows(t, box, v);
  cover_quad(c, box, r, [&](std::int32_t x, std::int32_t y, Vec4& out) {
    const Vec2 p = centre_of(x, y);
    const float clip = unclipped.contains(x, y) ? 1.0f : clip_coverage(t, p, v);
    return !(clip <= 0.0f) && shadow.shade(y, p, clip, out);
  });
}

void draw_decoration(const DrawContext& c, const RoundedRectInstance& r) {
  const Varyings v = pass_decoration(c.transform, r);
  draw_fill_and_border(c, r, v, within(clipped_box(c, v), v.rect, 0.5));
}

/// The colour of a solid fill at whole coverage, and whether it is drawn.
bool whole_fill(const Varyings& v, Vec4& out) {
  // The shader's fill alpha × coverage × clip, both whole.
  const float alpha = v.fill[3] * 1.0f * 1.0f;
  out = {v.fill[0] * alpha, v.fill[1] * alpha, v.fill[2] * alpha, alpha};
  return !(alpha <= 0.0f);
}

void draw_solid(const DrawContext& c, const RoundedRectInstance& r) {
  const MeshTransform& t = c.transform;
  const Varyings v = pass_solid(t, r);
  const Vec4 square{0.0f, 0.0f, 0.0f, 0.0f};
  const Bounds box = within(clipped_box(c, v), v.rect, 0.5);
  SolidRows whole = clip_rows(t, box, v);
  whole.add(v.rect, square, v.mode);
  Vec4 whole_colour{};
  const bool whole_drawn = whole_fill(v, whole_colour);
  cover_quad(c, box, r, [&](std::int32_t x, std::int32_t y, Vec4& out) {
    const Vec2 p = centre_of(x, y);
    const float clip = clip_coverage(t, p, v);
    if (clip <= 0.0f) return false;
    const float coverage = rounded_rect_alpha(t, p, v.rect, square, v.mode);
    const float alpha = v.fill[3] * coverage * clip;
    if (alpha <= 0.0f) return false;
    out = {v.fill[0] * alpha, v.fill[1] * alpha, v.fill[2] * alpha, alpha};
    return true;
  }, &whole, whole_colour, whole_drawn);
}

void draw_rectangular_solid(const DrawContext& c, const RoundedRectInstance& r) {
  const MeshTransform& t = c.transform;
  const Varyings v = pass_solid(t, r);
  const Vec4& rect = v.rect;
  const Bounds box = within(clipped_box(c, v), rect, 0.5);
  // Where the rounded coverage without radii is whole, so are the edge ramp
  // and the plain inside test.
  const Vec4 square{0.0f, 0.0f, 0.0f, 0.0f};
  SolidRows whole(t, box);
  whole.add(v.clip_rect, square, kEdgeRamp);
  whole.add(t.viewport_clip_rect, square, kEdgeRamp);
  whole.add(rect, square, v.mode);
  Vec4 whole_colour{};
  const bool whole_drawn = whole_fill(v, whole_colour);
  cover_quad(c, box, r, [&](std::int32_t x, std::int32_t y, Vec4& out) {
    const Vec2 p = centre_of(x, y);
    if (outside_bounds(t, p)) return false;
    const float clip = rectangular_edge_alpha(p, v.clip_rect) * rectangular_edge_alpha(p, t.viewport_clip_rect);
    float coverage;
    if (v.mode > 1.5f) {
      const float cx = std::clamp(std::min(p[0] + 0.5f, rect[2]) - std::max(p[0] - 0.5f, rect[0]), 0.0f, 1.0f);
      const float cy = std::clamp(std::min(p[1] + 0.5f, rect[3]) - std::max(p[1] - 0.5f, rect[1]), 0.0f, 1.0f);
      coverage = cx * cy;
    } else if (v.mode > 0.5f) {
      coverage = rectangular_edge_alpha(p, rect);
    } else {
      coverage = (p[0] >= rect[0] && p[0] <= rect[2] && p[1] >= rect[1] && p[1] <= rect[3]) ? 1.0f : 0.0f;
    }
    const float alpha = v.fill[3] * coverage * clip;
    if (alpha <= 0.0f) return false;
    out = {v.fill[0] * alpha, v.fill[1] * alpha, v.fill[2] * alpha, alpha};
    return true;
  }, &whole, whole_colour, whole_drawn);
}

}  // namespace
}  // namespace rect_shading

void draw_rects(const DrawContext& context, RectProgram program, std::span<const RoundedRectInstance> instances) {
  if (!context.target || !context.target->pixels) return;
  for (const RoundedRectInstance& r : instances) {
    switch (program) {
      case RectProgram::Main: rect_shading::draw_main(context, r); break;
      case RectProgram::Solid: rect_shading::draw_solid(context, r); break;
      case RectProgram::RectangularSolid: rect_shading::draw_rectangular_solid(context, r); break;
      case RectProgram::Decoration: rect_shading::draw_decoration(context, r); break;
    }
  }
}

}  // namespace qim::vantrel_renderer::soft
