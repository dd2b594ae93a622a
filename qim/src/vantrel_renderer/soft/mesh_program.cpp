#include "vantrel_renderer/soft/mesh_program.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace qim::vantrel_renderer::soft {
// The helpers have a namespace of their own: the unity build compiles this
// file in one translation unit with the other programs.
namespace mesh_program_impl {
namespace {


/// A smooth varying across one triangle, from its value at the first corner
/// and its changes to the other two, as a rasterizer's plane equations work
/// it out: a value the corners share stays exactly that value.
class Smooth {
 public:
  Smooth(const Vec4& a, const Vec4& b, const Vec4& c) : m_a(a) {
    for (std::size_t k = 0; k < 4; ++k) {
      // Equal infinite corners (a clip that never cuts) stay infinite.
      m_to_b[k] = b[k] == a[k] ? 0.0f : b[k] - a[k];
      m_to_c[k] = c[k] == a[k] ? 0.0f : c[k] - a[k];
    }
    m_flat = a == b && a == c;
  }

  bool flat() const { return m_flat; }
  const Vec4& first() const { return m_a; }

  Vec4 at(const std::array<float, 3>& w) const {
    Vec4 v;
    for (std::size_t k = 0; k < 4; ++k) v[k] = m_a[k] + w[1] * m_to_b[k] + w[2] * m_to_c[k];
    return v;
  }

 private:
  Vec4 m_a, m_to_b{}, m_to_c{};
  bool m_flat = false;
};

}  // namespace
}  // namespace mesh_program_impl

void draw_mesh(const DrawContext& context, std::span<const SceneVertex> vertices, std::span<const std::uint16_t> indices,
               std::int32_t base_vertex) {
  using mesh_program_impl::Smooth;
  if (!context.target) return;
  Target& target = *context.target;
  const MeshTransform& t = context.transform;
  // fs_main's viewport factor is zero outside the viewport's rectangle and
  // bounds, whatever the vertices' clips.
  const Bounds area = centres_within(centres_within(context.bounds, t.viewport_clip_rect),
                                                t.viewport_bounds);
  if (area.left >= area.right || area.top >= area.bottom) return;
  const auto count = static_cast<std::int64_t>(vertices.size());
  for (std::size_t first = 0; first + 3 <= indices.size(); first += 3) {
    std::array<const SceneVertex*, 3> v{};
    bool inside = true;
    for (std::size_t k = 0; k < 3; ++k) {
      const std::int64_t i = std::int64_t{indices[first + k]} + base_vertex;
      inside = inside && i >= 0 && i < count;
      if (inside) v[k] = &vertices[static_cast<std::size_t>(i)];
    }
    if (!inside) continue;
    std::array<Vec2, 3> p;
    std::array<Vec4, 3> clip_rect;
    bool finite = true;
    for (std::size_t k = 0; k < 3; ++k) {
      p[k] = pixel_of(target, {v[k]->position[0] + t.translation_ndc[0], v[k]->position[1] + t.translation_ndc[1]});
      finite = finite && std::isfinite(p[k][0]) && std::isfinite(p[k][1]);
      const Vec4& r = v[k]->clip_rect;
      const Vec2& by = t.clip_translation_pixels;
      clip_rect[k] = {r[0] + by[0], r[1] + by[1], r[2] + by[0], r[3] + by[1]};
    }
    // The GPU would clip such a triangle; nothing of it could be told apart here.
    if (!finite) continue;
    const Smooth colour(v[0]->color, v[1]->color, v[2]->color);
    const Smooth rect(clip_rect[0], clip_rect[1], clip_rect[2]);
    const Smooth radius(v[0]->clip_radius, v[1]->clip_radius, v[2]->clip_radius);
    // A clip all three corners share cuts the pixels to visit too.
    const Bounds box = rect.flat() ? centres_within(area, rect.first()) : area;
    cover_triangle(box, p[0], p[1], p[2], [&](std::int32_t x, std::int32_t y, const std::array<float, 3>& w) {
      const Vec2 centre{static_cast<float>(x) + 0.5f, static_cast<float>(y) + 0.5f};
      const float clip = std::min(rounded_rect_alpha(t, centre, rect.at(w), radius.at(w), kEdgeRamp),
                                  rounded_rect_alpha(t, centre, t.viewport_clip_rect, t.viewport_clip_radius, kEdgeRamp));
      if (clip <= 0.0f) return;
      const Vec4 c = colour.at(w);
      blend(target, x, y, output_straight(target, {c[0] * clip, c[1] * clip, c[2] * clip, c[3] * clip}), context.blend);
    });
  }
}

}  // namespace qim::vantrel_renderer::soft
