#pragma once
// The byte layouts the shaders read: the uniform transform entry, the mesh
// vertex and the four instance records. Sizes are fixed by the pipelines'
// vertex-buffer layouts, so each is checked at compile time.

#include <array>
#include <cstdint>

namespace qim::vantrel_renderer {

using Vec2 = std::array<float, 2>;
using Vec4 = std::array<float, 4>;

/// Whether all four corner radii (clockwise from the top left) are zero: the
/// shaders' rounded-rectangle coverage then has square corners.
inline bool square_corners(const Vec4& radius) {
  return radius[0] == 0.0f && radius[1] == 0.0f && radius[2] == 0.0f && radius[3] == 0.0f;
}

/// One entry of the retained transform table; one is bound per draw.
struct MeshTransform {
  Vec2 translation_ndc{};
  Vec2 geometry_translation_pixels{};
  Vec2 clip_translation_pixels{};
  Vec2 _padding{};
  Vec4 viewport_clip_rect{};
  Vec4 viewport_clip_radius{};
  Vec4 viewport_bounds{};
  bool operator==(const MeshTransform&) const = default;
};
static_assert(sizeof(MeshTransform) == 80);

/// Vertex of the coloured meshes (square shader).
struct SceneVertex {
  Vec2 position{};
  Vec4 color{};
  Vec4 clip_rect{};
  Vec4 clip_radius{};
  bool operator==(const SceneVertex&) const = default;
};
static_assert(sizeof(SceneVertex) == 56);

struct ImageInstance {
  std::array<Vec2, 4> positions{};
  Vec2 uv_min{};
  Vec2 uv_max{};
  Vec4 tint{};
  Vec4 rect{};
  Vec4 radius{};
  Vec4 clip_rect{};
  Vec4 clip_radius{};
};
static_assert(sizeof(ImageInstance) == 128);

struct FilteredImageInstance {
  std::array<Vec2, 4> positions{};
  Vec2 uv_min{};
  Vec2 uv_max{};
  Vec4 tint{};
  Vec4 rect{};
  Vec4 radius{};
  std::array<Vec4, 4> color_matrix{};
  Vec4 color_matrix_offset{};
  Vec4 clip_rect{};
  Vec4 clip_radius{};
};
static_assert(sizeof(FilteredImageInstance) == 208);

struct GlyphInstance {
  std::array<Vec2, 4> positions{};
  Vec2 uv_min{};
  Vec2 uv_max{};
  Vec4 tint{};
  Vec4 rect{};
  Vec4 radius{};
  Vec4 clip_rect{};
  Vec4 clip_radius{};
  Vec4 phase_offsets{};
  Vec4 phase_blend{};
};
static_assert(sizeof(GlyphInstance) == 160);

struct RoundedRectInstance {
  Vec4 rect_ndc{};
  Vec4 rect{};
  Vec4 radius{};
  Vec4 fill{};
  Vec4 border{};
  Vec4 border_width_and_padding{};
  Vec4 border_side_mask{};
  Vec4 shadow_color{};
  Vec4 shadow_sigma_spread{};
  Vec4 shadow_side_mask{};
  Vec4 clip_rect{};
  Vec4 clip_radius{};
};
static_assert(sizeof(RoundedRectInstance) == 192);

}  // namespace qim::vantrel_renderer
