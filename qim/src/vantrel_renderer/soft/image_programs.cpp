#include "vantrel_renderer/soft/image_programs.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <span>
#include <vector>

namespace qim::vantrel_renderer::soft {
// The helpers have a namespace of their own: the unity build compiles this
// file in one translation unit with the other programs.
namespace image_programs_impl {
namespace {

Vec4 times(const Vec4& a, const Vec4& b) { return {a[0] * b[0], a[1] * b[1], a[2] * b[2], a[3] * b[3]}; }
Vec4 scaled(const Vec4& a, float s) { return {a[0] * s, a[1] * s, a[2] * s, a[3] * s}; }
float dot(const Vec4& a, const Vec4& b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2] + a[3] * b[3]; }
/// GLSL's mix: x·(1 − a) + y·a.
float mix(float x, float y, float a) { return x * (1.0f - a) + y * a; }
Vec4 mix(const Vec4& x, const Vec4& y, float a) {
  return {mix(x[0], y[0], a), mix(x[1], y[1], a), mix(x[2], y[2], a), mix(x[3], y[3], a)};
}
Vec4 moved(const Vec4& rect, const Vec2& by) { return {rect[0] + by[0], rect[1] + by[1], rect[2] + by[0], rect[3] + by[1]}; }


/// The pixels whose centres lie in the instance's rectangle, its clip, the
/// viewport's rectangle and the viewport bounds: outside them each program
/// discards.
Bounds clip_box(const DrawContext& context, const Vec4& rect, const Vec4& clip_rect) {
  const MeshTransform& t = context.transform;
  const Bounds inside = centres_within(centres_within(context.bounds, rect), clip_rect);
  return centres_within(centres_within(inside, t.viewport_clip_rect), t.viewport_bounds);
}

/// clip_coverage of one instance. Within its box every factor's inside test
/// holds, so a factor whose corners are square is exactly 1 there and only
/// the rounded ones are worked out for each pixel, in the shader's order.
class InstanceClip {
 public:
  InstanceClip(const DrawContext& context, const Vec4& rect, const Vec4& radius, const Vec4& clip_rect,
               const Vec4& clip_radius)
      : m_transform(&context.transform),
        m_box(clip_box(context, rect, clip_rect)) {
    const Vec4 rects[3] = {rect, clip_rect, context.transform.viewport_clip_rect};
    const Vec4 radii[3] = {radius, clip_radius, context.transform.viewport_clip_radius};
    for (int k = 0; k < 3; ++k)
      if (!square_corners(radii[k])) {
        m_rect[m_rounded] = rects[k];
        m_radius[m_rounded] = radii[k];
        ++m_rounded;
      }
  }

  const Bounds& box() const { return m_box; }
  /// Whether no factor has a rounded corner, so that at() is 1 throughout box().
  bool square() const { return m_rounded == 0; }

  /// The coverage at a pixel centre p within box().
  float at(Vec2 p) const {
    float coverage = 1.0f;
    for (int k = 0; k < m_rounded; ++k)
      coverage *= rounded_rect_alpha(*m_transform, p, m_rect[k], m_radius[k], kEdgeHard);
    return coverage;
  }

 private:
  const MeshTransform* m_transform;
  Bounds m_box;
  int m_rounded = 0;
  std::array<Vec4, 3> m_rect{}, m_radius{};
};

/// quad_uv(corner, lo, hi) for the four corners.
std::array<Vec2, 4> corner_values(Vec2 lo, Vec2 hi) { return {Vec2{lo[0], hi[1]}, hi, Vec2{hi[0], lo[1]}, lo}; }

/// A varying at weights w of a, b and c, from a's value and the changes to
/// the other two, as a rasterizer's plane equations work it out.
Vec2 interpolate(const Vec2& a, const Vec2& b, const Vec2& c, const std::array<float, 3>& w) {
  return {a[0] + w[1] * (b[0] - a[0]) + w[2] * (c[0] - a[0]), a[1] + w[1] * (b[1] - a[1]) + w[2] * (c[1] - a[1])};
}

/// One component of an upright quad's varying, which changes along one axis
/// alone: `from` at pixel coordinate `origin`, `to` at origin + extent.
struct Ramp {
  float origin, extent, from, to;
  float at(float p) const { return from + (p - origin) / extent * (to - from); }
};

/// A row of an upright quad whose first component follows x: its pixels
/// [x0, x0 + columns.size()) of row y, the first component at each of them
/// and the second, the row's own.
struct QuadRow {
  std::int32_t y, x0;
  float py, second;
  std::span<const float> columns;
};

/// Leaves every row to the fragments.
struct NoRows {
  bool operator()(const QuadRow&) const { return false; }
};

/// Calls fragment(x, y, p, value) for each pixel of `box` the instance's
/// triangles (corners 0, 1, 2 and 2, 3, 0) cover, with p the pixel's centre
/// and value the varying there, given its value at each corner. An upright
/// quad's row whose first component runs across it is offered whole to
/// `rows` first, which answers whether it drew the row itself.
template <class Fragment, class Rows = NoRows>
void cover_quad(const DrawContext& context, const std::array<Vec2, 4>& positions, const std::array<Vec2, 4>& values,
                const Bounds& box, Fragment&& fragment, Rows&& rows = {}) {
  if (empty(box)) return;
  const Vec2& shift = context.transform.translation_ndc;
  std::array<Vec2, 4> c;
  for (std::size_t k = 0; k < 4; ++k) {
    c[k] = pixel_of(*context.target, {positions[k][0] + shift[0], positions[k][1] + shift[1]});
    // The GPU would clip such a quad; nothing of it could be told apart here.
    if (!std::isfinite(c[k][0]) || !std::isfinite(c[k][1])) return;
  }
  const bool u_across = c[0][1] == c[1][1] && c[1][0] == c[2][0] && c[2][1] == c[3][1] && c[3][0] == c[0][0];
  const bool u_down = c[0][0] == c[1][0] && c[1][1] == c[2][1] && c[2][0] == c[3][0] && c[3][1] == c[0][1];
  if (u_across || u_down) {
    // Most quads are axis-aligned rectangles, upright or turned by quarter
    // turns. Their two triangles cover the centres in [left, right) ×
    // [top, bottom) between them, and each component of the varying follows
    // one axis, so a row's share is worked out once.
    const double left = std::min(c[0][0], c[2][0]), right = std::max(c[0][0], c[2][0]);
    const double top = std::min(c[0][1], c[2][1]), bottom = std::max(c[0][1], c[2][1]);
    if (!(left < right && top < bottom)) return;
    const std::int32_t x0 = std::max(box.left, pixel_index_of(std::ceil(left - 0.5)));
    const std::int32_t x1 = std::min(box.right, pixel_index_of(std::ceil(right - 0.5)));
    const std::int32_t y0 = std::max(box.top, pixel_index_of(std::ceil(top - 0.5)));
    const std::int32_t y1 = std::min(box.bottom, pixel_index_of(std::ceil(bottom - 0.5)));
    // From corner 0 to 1 the first component runs from its value at 0 to that
    // at 1; from corner 1 to 2 the second one does.
    const Ramp first = u_across ? Ramp{c[0][0], c[1][0] - c[0][0], values[0][0], values[1][0]}
                                : Ramp{c[0][1], c[1][1] - c[0][1], values[0][0], values[1][0]};
    const Ramp second = u_across ? Ramp{c[1][1], c[2][1] - c[1][1], values[1][1], values[2][1]}
                                 : Ramp{c[1][0], c[2][0] - c[1][0], values[1][1], values[2][1]};
    const Ramp& across = u_across ? first : second;
    const Ramp& down = u_across ? second : first;
    if (x0 >= x1) return;
    // Each column's share, worked out once for all the rows.
    thread_local std::vector<float> columns;
    columns.resize(static_cast<std::size_t>(x1 - x0));
    for (std::int32_t x = x0; x < x1; ++x)
      columns[static_cast<std::size_t>(x - x0)] = across.at(static_cast<float>(x) + 0.5f);
    for (std::int32_t y = y0; y < y1; ++y) {
      const float py = static_cast<float>(y) + 0.5f;
      const float row = down.at(py);
      if (u_across && rows(QuadRow{y, x0, py, row, columns})) continue;
      for (std::int32_t x = x0; x < x1; ++x) {
        const float px = static_cast<float>(x) + 0.5f;
        const float column = columns[static_cast<std::size_t>(x - x0)];
        fragment(x, y, Vec2{px, py}, u_across ? Vec2{column, row} : Vec2{row, column});
      }
    }
    return;
  }
  const auto triangle = [&](std::size_t a, std::size_t b, std::size_t d) {
    cover_triangle(box, c[a], c[b], c[d], [&](std::int32_t x, std::int32_t y, const std::array<float, 3>& w) {
      fragment(x, y, Vec2{static_cast<float>(x) + 0.5f, static_cast<float>(y) + 0.5f},
               interpolate(values[a], values[b], values[d], w));
    });
  };
  triangle(0, 1, 2);
  triangle(2, 3, 0);
}

/// The taps of the samples a draw takes, kept for its columns and its row:
/// an upright quad's pixels of one column share u and those of one row
/// share v, so each tap is worked out once. A pixel whose u or v differs
/// from the one kept (a turned quad) works its own out; either way the value
/// is `sample`'s.
class TapCache {
 public:
  /// For the pixels of `box`, which the draw's pixels lie in.
  TapCache(const DrawContext& c, const Bounds& box) : m_texture(c.texture), m_sampler(c.sampler), m_left(box.left) {
    thread_local std::vector<Column> columns;
    columns.assign(empty(box) ? 0 : static_cast<std::size_t>(box.right - box.left), Column{});
    m_columns = &columns;
  }
  Vec4 sample(std::int32_t x, Vec2 uv) {
    if (!m_texture.texels || m_texture.width == 0 || m_texture.height == 0) return {0, 0, 0, 0};
    return sample_taps(m_texture, column_tap(x, uv[0]), row_tap(uv[1]));
  }
  /// Whether the four texels the sample at `uv` mixes are all clear, so that
  /// it gives (0, 0, 0, 0) whatever the weights. For a texture with texels
  /// of four bytes.
  bool clear_at(std::int32_t x, Vec2 uv) {
    const Tap& across = column_tap(x, uv[0]);
    const Tap& down = row_tap(uv[1]);
    const std::size_t stride = std::size_t{m_texture.width} * 4;
    const std::uint8_t* upper = m_texture.texels + static_cast<std::size_t>(down.first) * stride;
    const std::uint8_t* lower = m_texture.texels + static_cast<std::size_t>(down.second) * stride;
    const std::size_t first = static_cast<std::size_t>(across.first) * 4;
    const std::size_t second = static_cast<std::size_t>(across.second) * 4;
    std::uint32_t a, b, c, d;
    std::memcpy(&a, upper + first, 4);
    std::memcpy(&b, upper + second, 4);
    std::memcpy(&c, lower + first, 4);
    std::memcpy(&d, lower + second, 4);
    return (a | b | c | d) == 0;
  }

 private:
  struct Column {
    float u = 0;
    Tap tap;
    bool known = false;
  };
  const Tap& column_tap(std::int32_t x, float u) {
    Column& column = (*m_columns)[static_cast<std::size_t>(x - m_left)];
    if (!column.known || column.u != u) column = {u, tap_of(m_texture.width, m_sampler, u), true};
    return column.tap;
  }
  const Tap& row_tap(float v) {
    if (!m_row_known || m_row_v != v) {
      m_row_v = v;
      m_row = tap_of(m_texture.height, m_sampler, v);
      m_row_known = true;
    }
    return m_row;
  }
  const TexelView& m_texture;
  const SamplerState& m_sampler;
  std::int32_t m_left;
  std::vector<Column>* m_columns;
  float m_row_v = 0;
  Tap m_row;
  bool m_row_known = false;
};

/// fs_rgba, fs_alpha_mask and fs_square_alpha_mask.
void draw_image(const DrawContext& context, ImageProgram program, const ImageInstance& in) {
  Target& target = *context.target;
  const MeshTransform& t = context.transform;
  const Vec4 rect = moved(in.rect, t.geometry_translation_pixels);
  const Vec4 clip_rect = moved(in.clip_rect, t.clip_translation_pixels);
  const auto values = corner_values(in.uv_min, in.uv_max);
  const Vec4 tint = in.tint;
  switch (program) {
    case ImageProgram::Rgba: {
      const InstanceClip clip(context, rect, in.radius, clip_rect, in.clip_radius);
      TapCache taps(context, clip.box());
      // Most pixels of a figure's layer sample only clear texels.
      const TexelView& texture = context.texture;
      const bool four_bytes = texture.texels && texture.width > 0 && texture.height > 0 &&
                              texture.format != TexelFormat::R8;
      const auto fragment = [&](std::int32_t x, std::int32_t y, Vec2 p, Vec2 uv) {
        if (four_bytes && taps.clear_at(x, uv)) return;
        const float coverage = clip.at(p);
        if (coverage <= 0.0f) return;
        const Vec4 s = taps.sample(x, uv);
        // A clear texel blends nothing (most of a figure's layer).
        if (s[0] == 0.0f && s[1] == 0.0f && s[2] == 0.0f && s[3] == 0.0f) return;
        blend(target, x, y, output_premultiplied(target, scaled(times(s, tint), coverage)), context.blend);
      };
      // Where every pixel of an upright quad's row is fully covered (no
      // rounded corner cuts it), the row is sampled and blended in one go,
      // each column's taps worked out once for the draw.
      thread_local std::vector<Tap> across;
      bool across_known = false;
      const auto rows = [&](const QuadRow& row) {
        if (!four_bytes || !clip.square()) return false;
        if (!across_known) {
          across.clear();
          for (const float u : row.columns) across.push_back(tap_of(texture.width, context.sampler, u));
          across_known = true;
        }
        blend_sampled_row(target, row.y, row.x0, texture, across, tap_of(texture.height, context.sampler, row.second),
                          tint, context.blend);
        return true;
      };
      cover_quad(context, in.positions, values, clip.box(), fragment, rows);
      break;
    }
    case ImageProgram::AlphaMask: {
      const InstanceClip clip(context, rect, in.radius, clip_rect, in.clip_radius);
      cover_quad(context, in.positions, values, clip.box(), [&](std::int32_t x, std::int32_t y, Vec2 p, Vec2 uv) {
        const float coverage = clip.at(p);
        if (coverage <= 0.0f) return;
        const float mask = sample(context.texture, context.sampler, uv[0], uv[1])[3] * tint[3] * coverage;
        blend(target, x, y, output_premultiplied(target, {tint[0] * mask, tint[1] * mask, tint[2] * mask, mask}),
              context.blend);
      });
      break;
    }
    case ImageProgram::SquareAlphaMask: {
      // Its tests are the clip box's alone, radii unread.
      cover_quad(context, in.positions, values, clip_box(context, rect, clip_rect),
                 [&](std::int32_t x, std::int32_t y, Vec2, Vec2 uv) {
                   const float mask = sample(context.texture, context.sampler, uv[0], uv[1])[3] * tint[3];
                   blend(target, x, y,
                         output_premultiplied(target, {tint[0] * mask, tint[1] * mask, tint[2] * mask, mask}),
                         context.blend);
                 });
      break;
    }
  }
}

/// fs_rgba_filtered.
void draw_filtered_image(const DrawContext& context, const FilteredImageInstance& in) {
  Target& target = *context.target;
  const MeshTransform& t = context.transform;
  const InstanceClip clip(context, moved(in.rect, t.geometry_translation_pixels), in.radius,
                          moved(in.clip_rect, t.clip_translation_pixels), in.clip_radius);
  const Vec4 tint = in.tint;
  const std::array<Vec4, 4> matrix = in.color_matrix;
  const Vec4 offset = in.color_matrix_offset;
  cover_quad(context, in.positions, corner_values(in.uv_min, in.uv_max), clip.box(),
             [&](std::int32_t x, std::int32_t y, Vec2 p, Vec2 uv) {
               const float coverage = clip.at(p);
               if (coverage <= 0.0f) return;
               const Vec4 s = times(sample(context.texture, context.sampler, uv[0], uv[1]), tint);
               Vec4 filtered;
               for (std::size_t k = 0; k < 4; ++k)
                 filtered[k] = std::clamp(dot(matrix[k], s) + offset[k], 0.0f, 1.0f) * coverage;
               blend(target, x, y, output_premultiplied(target, filtered), context.blend);
             });
}

/// fs_glyph_rgba and fs_glyph_alpha_mask, with sample_phased_glyph.
void draw_glyph(const DrawContext& context, GlyphProgram program, const GlyphInstance& in) {
  Target& target = *context.target;
  const MeshTransform& t = context.transform;
  const InstanceClip clip(context, moved(in.rect, t.geometry_translation_pixels), in.radius,
                          moved(in.clip_rect, t.clip_translation_pixels), in.clip_radius);
  const Vec4 tint = in.tint;
  const Vec2 lo = in.uv_min, hi = in.uv_max;
  const Vec4 o = in.phase_offsets, phase = in.phase_blend;
  const bool on_grid = o[0] == 0.0f && o[1] == 0.0f && o[2] == 0.0f && o[3] == 0.0f;
  const auto tap = [&](float u, float v) { return sample(context.texture, context.sampler, u, v); };
  const auto phased = [&](Vec2 local) {
    const float u = mix(lo[0], hi[0], local[0]), v = mix(lo[1], hi[1], local[1]);
    if (on_grid) return tap(u, v);
    const Vec4 horizontal = mix(tap(u + o[0], v + o[1]), tap(u + o[2], v + o[1]), phase[0]);
    const Vec4 vertical = mix(tap(u + o[0], v + o[3]), tap(u + o[2], v + o[3]), phase[0]);
    return mix(horizontal, vertical, phase[1]);
  };
  const auto values = corner_values({0.0f, 0.0f}, {1.0f, 1.0f});
  if (program == GlyphProgram::Rgba) {
    cover_quad(context, in.positions, values, clip.box(), [&](std::int32_t x, std::int32_t y, Vec2 p, Vec2 local) {
      const float coverage = clip.at(p);
      if (coverage <= 0.0f) return;
      blend(target, x, y, output_premultiplied(target, scaled(times(phased(local), tint), coverage)), context.blend);
    });
  } else {
    cover_quad(context, in.positions, values, clip.box(), [&](std::int32_t x, std::int32_t y, Vec2 p, Vec2 local) {
      const float coverage = clip.at(p);
      if (coverage <= 0.0f) return;
      const float mask = phased(local)[0] * tint[3] * coverage;
      blend(target, x, y, output_premultiplied(target, {tint[0] * mask, tint[1] * mask, tint[2] * mask, mask}),
            context.blend);
    });
  }
}

}  // namespace
}  // namespace image_programs_impl

void draw_images(const DrawContext& context, ImageProgram program, std::span<const ImageInstance> instances) {
  if (!context.target) return;
  for (const ImageInstance& instance : instances) image_programs_impl::draw_image(context, program, instance);
}

void draw_filtered_images(const DrawContext& context, std::span<const FilteredImageInstance> instances) {
  if (!context.target) return;
  for (const FilteredImageInstance& instance : instances) image_programs_impl::draw_filtered_image(context, instance);
}

void draw_glyphs(const DrawContext& context, GlyphProgram program, std::span<const GlyphInstance> instances) {
  if (!context.target) return;
  for (const GlyphInstance& instance : instances) image_programs_impl::draw_glyph(context, program, instance);
}

}  // namespace qim::vantrel_renderer::soft
