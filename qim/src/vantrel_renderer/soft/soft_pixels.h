#pragma once
// What every program the renderer runs on the CPU shares: the target it
// blends into, the texture it samples, the triangles it covers and the
// coverage helpers of the shaders' prelude. The rules are the GPU's, so a
// frame drawn here shows what the GPU would draw, to within a level or two:
// a pixel is drawn when its centre lies in a triangle (edges on its left and
// top included), varyings are interpolated at that centre, sRGB texels are
// decoded before they are filtered, and blending into an sRGB target happens
// in linear light with the result stored in 8 bits after each draw.

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <span>
#include <utility>

#include "vantrel_renderer/gpu_records.h"

namespace qim::vantrel_renderer::soft {

enum class TexelFormat : std::uint8_t { R8, Rgba8, Rgba8Srgb, Bgra8, Bgra8Srgb };

/// One texture's texels, rows from the top, tightly packed.
struct TexelView {
  const std::uint8_t* texels = nullptr;
  std::uint32_t width = 0, height = 0;
  TexelFormat format = TexelFormat::Rgba8;
};

/// Edges are always clamped (their texels repeated); `linear` filters
/// bilinearly, otherwise the nearest texel is taken.
struct SamplerState {
  bool linear = true;
};

/// The texture at (u, v) (0..1 across it), in linear light for sRGB
/// formats, channels red, green, blue, alpha; R8 gives (r, 0, 0, 1). A view
/// without texels gives (0, 0, 0, 0).
Vec4 sample(const TexelView& texture, const SamplerState& sampler, float u, float v);

/// What a sample reads along one axis: two texels (edges clamped) and the
/// second one's weight. A draw whose samples share columns or rows works
/// them out once and takes the same values `sample` would.
struct Tap {
  std::int32_t first = 0, second = 0;
  float weight = 0;
};
/// The tap at coordinate u (0..1 across `size` texels, size at least 1).
Tap tap_of(std::uint32_t size, const SamplerState& sampler, float u);
/// The texture at the taps of a column and a row; `sample` at their u and v.
Vec4 sample_taps(const TexelView& texture, const Tap& across, const Tap& down);

/// Four bytes a pixel, rows from the top.
struct Target {
  std::uint8_t* pixels = nullptr;
  std::uint32_t width = 0, height = 0;
  bool bgra = false;  // bytes blue, green, red, alpha; otherwise red first
  bool srgb = true;   // colour stored sRGB-encoded, blended in linear light
  /// The last opaque colour blended and its stored bytes: an opaque colour
  /// hides what lies beneath, and most pixels of a page are one of a few.
  Vec4 opaque_colour{-1, -1, -1, -1};
  std::array<std::uint8_t, 4> opaque_bytes{};
};

/// The pixels a draw may write: [left, right) × [top, bottom).
struct Bounds {
  std::int32_t left = 0, top = 0, right = 0, bottom = 0;
};

enum class Blend : std::uint8_t {
  Premultiplied,  // colour + destination × (1 − alpha)
  StraightAlpha,  // colour × alpha + destination × (1 − alpha); alpha as premultiplied
};

/// Blends the shader's output `colour` (clamped to 0..1, linear light for an
/// sRGB target) into pixel (x, y), which must lie in the target.
void blend(Target& target, std::int32_t x, std::int32_t y, const Vec4& colour, Blend mode);
/// The same colour blended into pixels `from` to `to` (included) of row y.
void blend_run(Target& target, std::int32_t y, std::int32_t from, std::int32_t to, const Vec4& colour, Blend mode);

/// The image program's pixels of full coverage along row y, from x0: the
/// pixel x0 + i samples the texture at taps across[i] and down, and that
/// sample, tinted by `tint`, is written as premultiplied output and blended,
/// as `sample`, `output_premultiplied` and `blend` would one pixel at a
/// time. A pixel whose four texels are all clear is left alone. For a
/// texture of four-byte texels; the row must lie in the target.
void blend_sampled_row(Target& target, std::int32_t y, std::int32_t x0, const TexelView& texture,
                       std::span<const Tap> across, const Tap& down, const Vec4& tint, Blend mode);

/// A pixel index from a coordinate, kept far beyond any target but within
/// an int32.
inline std::int32_t pixel_index_of(double v) {
  constexpr double kFar = 1 << 30;
  return static_cast<std::int32_t>(std::clamp(v, -kFar, kFar));
}

/// `box` cut to the pixels whose centres lie in `rect` (left, top, right,
/// bottom), edges included as the shaders' inside tests include them. A NaN
/// edge cuts nothing: a comparison with it is false.
inline Bounds centres_within(Bounds box, const Vec4& rect) {
  if (!std::isnan(rect[0])) box.left = std::max(box.left, pixel_index_of(std::ceil(double{rect[0]} - 0.5)));
  if (!std::isnan(rect[1])) box.top = std::max(box.top, pixel_index_of(std::ceil(double{rect[1]} - 0.5)));
  if (!std::isnan(rect[2])) box.right = std::min(box.right, pixel_index_of(std::floor(double{rect[2]} - 0.5)) + 1);
  if (!std::isnan(rect[3])) box.bottom = std::min(box.bottom, pixel_index_of(std::floor(double{rect[3]} - 0.5)) + 1);
  return box;
}

inline bool empty(const Bounds& b) { return b.left >= b.right || b.top >= b.bottom; }

/// Everything a draw reads besides its instances.
struct DrawContext {
  Target* target = nullptr;
  Bounds bounds;  // the pass's area and scissor, within the target
  MeshTransform transform;
  TexelView texture;  // bound at the program's texture slot, if it has one
  SamplerState sampler;
  Blend blend = Blend::Premultiplied;
};

/// A clip-space position (x right, y up, −1..1 across the target) in target
/// pixels (x right, y down, origin at the top-left corner).
Vec2 pixel_of(const Target& target, Vec2 ndc);

/// Calls `run(y, from, to)` for each row of pixels within `bounds` whose
/// centres lie in the triangle a, b, c (in target pixels): those from `from`
/// to `to`, both included. Of an edge two triangles share, each pixel is
/// drawn by one of them: a centre on an edge counts when the edge is a left
/// edge of the triangle, or a horizontal edge along its top.
template <class Run>
void cover_triangle_runs(const Bounds& bounds, Vec2 a, Vec2 b, Vec2 c, Run&& run);

/// As cover_triangle_runs, calling `shade(x, y, w)` for each pixel with the
/// barycentric weights `w` of a, b and c at its centre.
template <class Shade>
void cover_triangle(const Bounds& bounds, Vec2 a, Vec2 b, Vec2 c, Shade&& shade);

namespace detail {
/// One edge function of a triangle wound so that its inside is positive.
struct Edge {
  double x0, y0, dx, dy;
  bool top_left;
  double at(double px, double py) const { return (py - y0) * dx - (px - x0) * dy; }
  bool in(double e) const { return e > 0 || (e == 0 && top_left); }
};
struct Triangle {
  Edge ea, eb, ec;  // each opposite its vertex
  double whole = 0;  // twice the area
  bool flipped = false;
  std::int32_t x0 = 0, x1 = -1, y0 = 0, y1 = -1;  // the box of pixels to test
};
/// Nothing to cover (x1 < x0) for a degenerate triangle or one with a corner not a finite number.
inline Triangle triangle_of(const Bounds& bounds, Vec2 a, Vec2 b, Vec2 c) {
  Triangle t;
  const double area = (double{b[0]} - a[0]) * (double{c[1]} - a[1]) - (double{b[1]} - a[1]) * (double{c[0]} - a[0]);
  if (!(std::fabs(area) > 0) || !std::isfinite(area)) return t;
  t.flipped = area < 0;
  if (t.flipped) std::swap(b, c);
  const auto edge = [](Vec2 from, Vec2 to) {
    const double dx = double{to[0]} - from[0], dy = double{to[1]} - from[1];
    // The inside lies right of a left edge (dE/dx = −dy > 0), below a top one.
    return Edge{from[0], from[1], dx, dy, dy < 0 || (dy == 0 && dx > 0)};
  };
  t.ea = edge(b, c);
  t.eb = edge(c, a);
  t.ec = edge(a, b);
  t.whole = std::fabs(area);
  // Clamped before it becomes an integer, however far the corners lie.
  const auto first = [](float v, std::int32_t at_least) {
    return static_cast<std::int32_t>(std::max(std::floor(double{v} - 0.5), static_cast<double>(at_least)));
  };
  const auto last = [](float v, std::int32_t at_most) {
    return static_cast<std::int32_t>(std::min(std::ceil(double{v} - 0.5), static_cast<double>(at_most)));
  };
  t.x0 = first(std::min({a[0], b[0], c[0]}), bounds.left);
  t.x1 = last(std::max({a[0], b[0], c[0]}), bounds.right - 1);
  t.y0 = first(std::min({a[1], b[1], c[1]}), bounds.top);
  t.y1 = last(std::max({a[1], b[1], c[1]}), bounds.bottom - 1);
  return t;
}
/// The pixels of row y inside all three edges: each edge function is linear
/// along the row, so they form one run; its ends are found from the edges
/// and then settled by the same test each pixel would take.
inline std::pair<std::int32_t, std::int32_t> run_of(const Triangle& t, std::int32_t y) {
  const double py = y + 0.5;
  std::int32_t from = t.x0, to = t.x1;
  for (const Edge* e : {&t.ea, &t.eb, &t.ec}) {
    if (e->dy == 0) {
      if (!e->in(e->at(t.x0 + 0.5, py))) from = t.x1 + 1;
      continue;
    }
    // at(px) is zero at px = x0 + (py - y0) dx / dy.
    const double cross = e->x0 + (py - e->y0) * e->dx / e->dy - 0.5;
    const double lo = static_cast<double>(t.x0) - 1, hi = static_cast<double>(t.x1) + 1;
    if (e->dy < 0) {  // rising along the row: a lower end
      auto x = static_cast<std::int32_t>(std::clamp(std::floor(cross), lo, hi));
      while (x <= t.x1 && !e->in(e->at(x + 0.5, py))) ++x;
      while (x > t.x0 && e->in(e->at(x - 0.5, py))) --x;
      from = std::max(from, x);
    } else {  // falling: an upper end
      auto x = static_cast<std::int32_t>(std::clamp(std::ceil(cross), lo, hi));
      while (x >= t.x0 && !e->in(e->at(x + 0.5, py))) --x;
      while (x < t.x1 && e->in(e->at(x + 1.5, py))) ++x;
      to = std::min(to, x);
    }
  }
  return {from, to};
}
}  // namespace detail

template <class Run>
void cover_triangle_runs(const Bounds& bounds, Vec2 a, Vec2 b, Vec2 c, Run&& run) {
  const detail::Triangle t = detail::triangle_of(bounds, a, b, c);
  for (std::int32_t y = t.y0; y <= t.y1 && t.x0 <= t.x1; ++y) {
    const auto [from, to] = detail::run_of(t, y);
    if (from <= to) run(y, from, to);
  }
}

template <class Shade>
void cover_triangle(const Bounds& bounds, Vec2 a, Vec2 b, Vec2 c, Shade&& shade) {
  const detail::Triangle t = detail::triangle_of(bounds, a, b, c);
  for (std::int32_t y = t.y0; y <= t.y1 && t.x0 <= t.x1; ++y) {
    const auto [from, to] = detail::run_of(t, y);
    const double py = y + 0.5;
    for (std::int32_t x = from; x <= to; ++x) {
      const double px = x + 0.5;
      std::array<float, 3> w{static_cast<float>(t.ea.at(px, py) / t.whole),
                             static_cast<float>(t.eb.at(px, py) / t.whole),
                             static_cast<float>(t.ec.at(px, py) / t.whole)};
      if (t.flipped) std::swap(w[1], w[2]);
      shade(x, y, w);
    }
  }
}

// The shaders' prelude, in C++: `p` is a pixel centre (x + 0.5, y + 0.5).
/// qim_output_premultiplied_color: an sRGB target takes linear light as it
/// is; a linear one is written encoded colour, premultiplied again.
Vec4 output_premultiplied(const Target& target, const Vec4& colour);
/// qim_output_straight_color: a linear target is written encoded colour.
Vec4 output_straight(const Target& target, const Vec4& colour);
inline constexpr float kEdgeHard = 0.0f, kEdgeRamp = 1.0f;
float smoothstep(float edge0, float edge1, float x);
/// Whether p lies outside the transform's viewport bounds.
bool outside_bounds(const MeshTransform& transform, Vec2 p);
/// Coverage of p by `rect` (left, top, right, bottom) with corner radii
/// clockwise from the top-left; zero outside the viewport bounds. Modes
/// above 1.5 measure area, above 0.5 ramp over a pixel at the edges.
float rounded_rect_alpha(const MeshTransform& transform, Vec2 p, const Vec4& rect, const Vec4& radius, float mode);

}  // namespace qim::vantrel_renderer::soft
