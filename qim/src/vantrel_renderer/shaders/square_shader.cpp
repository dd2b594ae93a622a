/*
 * Supplies the GLSL that draws triangle meshes coloured by vertex. The vertex stage shifts
 * positions and clip rectangles by the per-draw offsets, interpolating the colour but passing the
 * clip flat. Two fragment entries share those varyings, one handling rounded clips and the other
 * only square ones. Both discard pixels with no clip coverage.
 */
#include "vantrel_renderer/shaders/shader_prelude.h"
#include "vantrel_renderer/shaders/shader_sources.h"

namespace qim::vantrel_renderer {

namespace {

// The clip and viewport coverages are combined with min, so a pixel centre half a pixel inside
// both edges keeps 0.5 where a product would give 0.25. fs_square_main tests outside_bounds itself
// because square_rect_ramp, unlike rounded_rect_alpha, does not. It may be chosen only when the
// clip and viewport radii are all zero, as it never reads them.
constexpr std::string_view kSquareProgram = R"glsl(
vec4 qim_output_straight_color(vec4 color) {
  if (QIM_OUTPUT_TARGET_IS_SRGB) {
    return color;
  }
  return vec4(qim_srgb_encode(color.rgb), color.a);
}

#ifdef QIM_VERTEX_STAGE
layout(location = 0) in vec2 position;
layout(location = 1) in vec4 color;
layout(location = 2) in vec4 clip_rect;
layout(location = 3) in vec4 clip_radius;
#endif

// A vertex carries its item's clip, the same at each corner of a triangle:
// passed flat, it is neither set up nor interpolated for each pixel.
QIM_VARYING vec4 v_color;
QIM_INSTANCE_VARYING vec4 v_clip_rect;
QIM_INSTANCE_VARYING vec4 v_clip_radius;

#ifdef QIM_VERTEX_STAGE
void vs_main() {
  gl_Position = vec4(position + mesh_transform.translation_ndc, 0.0, 1.0);
  v_color = color;
  v_clip_rect = clip_rect + mesh_transform.clip_translation_pixels.xyxy;
  v_clip_radius = clip_radius;
}
#endif

#ifdef QIM_FRAGMENT_STAGE
void fs_main() {
  vec2 p = gl_FragCoord.xy;
  float clip = min(rounded_rect_alpha(p, v_clip_rect, v_clip_radius, QIM_EDGE_RAMP),
                   rounded_rect_alpha(p, mesh_transform.viewport_rect, mesh_transform.viewport_radius, QIM_EDGE_RAMP));
  if (clip <= 0.0) {
    discard;
  }
  out_color = qim_output_straight_color(v_color * clip);
}

// rounded_rect_alpha's ramp for a rectangle whose corner radii are all zero,
// at a point inside the viewport bounds: none of its corner tests can hold
// inside the rectangle (a point there is never left of its left edge), so
// the coverage is the ramp alone.
float square_rect_ramp(vec2 p, vec4 rect) {
  if (p.x < rect.x || p.x > rect.z || p.y < rect.y || p.y > rect.w) {
    return 0.0;
  }
  return smoothstep(0.0, 1.0, min(min(p.x - rect.x, rect.z - p.x), min(p.y - rect.y, rect.w - p.y)));
}

// fs_main for meshes whose clips and viewport round no corner (the month's
// day cells, grid lines, plain boxes): the same pixels, without the corner
// arithmetic for each of the many pixels they cover.
void fs_square_main() {
  vec2 p = gl_FragCoord.xy;
  float clip = outside_bounds(p) ? 0.0
                                 : min(square_rect_ramp(p, v_clip_rect), square_rect_ramp(p, mesh_transform.viewport_rect));
  if (clip <= 0.0) {
    discard;
  }
  out_color = qim_output_straight_color(v_color * clip);
}
#endif
)glsl";

}  // namespace

std::string_view square_shader_source() {
  // The prelude must come first for its #version line and for the functions the program calls. The
  // static is built once and outlives the views returned from it.
  static const std::string source = compose_shader({kShaderPrelude, kSquareProgram});
  return source;
}

}  // namespace qim::vantrel_renderer
