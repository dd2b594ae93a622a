/*
 * Draws textured quads as coloured images, tinted alpha masks or glyphs, from one GLSL text joined
 * to shared prelude and output code. The stage and QIM_ENTRY_ macros pick which attributes,
 * varyings and entry functions are compiled, so one source serves several programs. In the vertex
 * stage pass_common places a corner and hands on its texture coordinates, tint and rectangles. The
 * fragment entries discard pixels outside the quad's rectangle, its clip or the viewport, then
 * sample, tint and write the colour. mesh_transform shifts geometry and clip by separate offsets,
 * so either can move while the instance data stays the same.
 */
#include "vantrel_renderer/shaders/shader_prelude.h"
#include "vantrel_renderer/shaders/shader_sources.h"

namespace qim::vantrel_renderer {

namespace {

// Vertex indices 0 to 5 become corners 0, 1, 2, 2, 3, 0. Attribute locations must match the
// instance layout: the filtered entry puts its matrix at 9 to 13, pushing the clip to 14 and 15.
// translation_ndc and geometry_translation_pixels must describe the same move, or v_rect cuts the
// shifted quad. Masks multiply tint rgb by the final mask: texel alpha 0.5 and tint alpha 0.5 give
// 0.25. fs_rgba does not multiply rgb by tint alpha. Glyph taps blend across, then down: weights
// 0.25 and 0.5 give the four taps 0.375, 0.125, 0.375 and 0.125.
constexpr std::string_view kImageProgram = R"glsl(
uniform sampler2D image_texture;

#ifdef QIM_VERTEX_STAGE
layout(location = 0) in vec2 position_0;
layout(location = 1) in vec2 position_1;
layout(location = 2) in vec2 position_2;
layout(location = 3) in vec2 position_3;
layout(location = 4) in vec2 uv_min;
layout(location = 5) in vec2 uv_max;
layout(location = 6) in vec4 tint;
layout(location = 7) in vec4 rect;
layout(location = 8) in vec4 radius;
#if defined(QIM_ENTRY_vs_filtered_main)
layout(location = 9) in vec4 color_matrix_0;
layout(location = 10) in vec4 color_matrix_1;
layout(location = 11) in vec4 color_matrix_2;
layout(location = 12) in vec4 color_matrix_3;
layout(location = 13) in vec4 color_matrix_offset;
layout(location = 14) in vec4 clip_rect;
layout(location = 15) in vec4 clip_radius;
#else
layout(location = 9) in vec4 clip_rect;
layout(location = 10) in vec4 clip_radius;
#endif
#if defined(QIM_ENTRY_vs_glyph_main)
layout(location = 11) in vec4 phase_offsets;
layout(location = 12) in vec4 phase_blend;
#endif

// Two triangles 0-1-2 and 2-3-0 from the vertex index.
int quad_corner_index(int vertex_index) {
  int i = vertex_index % 6;
  if (i == 3) {
    return 2;
  }
  if (i == 4) {
    return 3;
  }
  if (i == 5) {
    return 0;
  }
  return i;
}

vec2 quad_position(int corner) {
  if (corner == 0) {
    return position_0;
  }
  if (corner == 1) {
    return position_1;
  }
  if (corner == 2) {
    return position_2;
  }
  return position_3;
}

vec2 quad_uv(int corner, vec2 lo, vec2 hi) {
  if (corner == 0) {
    return vec2(lo.x, hi.y);
  }
  if (corner == 1) {
    return hi;
  }
  if (corner == 2) {
    return vec2(hi.x, lo.y);
  }
  return lo;
}
#endif

QIM_VARYING vec2 v_uv;
QIM_INSTANCE_VARYING vec4 v_tint;
QIM_INSTANCE_VARYING vec4 v_rect;
QIM_INSTANCE_VARYING vec4 v_radius;
QIM_INSTANCE_VARYING vec4 v_clip_rect;
QIM_INSTANCE_VARYING vec4 v_clip_radius;
#if defined(QIM_ENTRY_vs_filtered_main)
QIM_INSTANCE_VARYING vec4 v_color_matrix_0;
QIM_INSTANCE_VARYING vec4 v_color_matrix_1;
QIM_INSTANCE_VARYING vec4 v_color_matrix_2;
QIM_INSTANCE_VARYING vec4 v_color_matrix_3;
QIM_INSTANCE_VARYING vec4 v_color_matrix_offset;
#endif
#if defined(QIM_ENTRY_vs_glyph_main)
QIM_INSTANCE_VARYING vec2 v_uv_min;
QIM_INSTANCE_VARYING vec2 v_uv_max;
QIM_VARYING vec2 v_local;
QIM_INSTANCE_VARYING vec4 v_phase_offsets;
QIM_INSTANCE_VARYING vec4 v_phase_blend;
#endif

#ifdef QIM_VERTEX_STAGE
void pass_common(int corner) {
  gl_Position = vec4(quad_position(corner) + mesh_transform.translation_ndc, 0.0, 1.0);
  v_uv = quad_uv(corner, uv_min, uv_max);
  v_tint = tint;
  v_rect = rect + mesh_transform.geometry_translation_pixels.xyxy;
  v_radius = radius;
  v_clip_rect = clip_rect + mesh_transform.clip_translation_pixels.xyxy;
  v_clip_radius = clip_radius;
}

#if defined(QIM_ENTRY_vs_main)
void vs_main() {
  pass_common(quad_corner_index(gl_VertexID));
}
#endif

#if defined(QIM_ENTRY_vs_filtered_main)
void vs_filtered_main() {
  pass_common(quad_corner_index(gl_VertexID));
  v_color_matrix_0 = color_matrix_0;
  v_color_matrix_1 = color_matrix_1;
  v_color_matrix_2 = color_matrix_2;
  v_color_matrix_3 = color_matrix_3;
  v_color_matrix_offset = color_matrix_offset;
}
#endif

#if defined(QIM_ENTRY_vs_glyph_main)
void vs_glyph_main() {
  int corner = quad_corner_index(gl_VertexID);
  pass_common(corner);
  v_uv_min = uv_min;
  v_uv_max = uv_max;
  v_local = quad_uv(corner, vec2(0.0), vec2(1.0));
  v_phase_offsets = phase_offsets;
  v_phase_blend = phase_blend;
}
#endif
#endif

#ifdef QIM_FRAGMENT_STAGE
float clip_coverage() {
  vec2 p = gl_FragCoord.xy;
  // No edge ramp: the texture's own edge already carries its antialiasing.
  return rounded_rect_alpha(p, v_rect, v_radius, QIM_EDGE_HARD) *
         rounded_rect_alpha(p, v_clip_rect, v_clip_radius, QIM_EDGE_HARD) *
         rounded_rect_alpha(p, mesh_transform.viewport_rect, mesh_transform.viewport_radius, QIM_EDGE_HARD);
}

#if defined(QIM_ENTRY_fs_rgba)
void fs_rgba() {
  float clip = clip_coverage();
  if (clip <= 0.0) {
    discard;
  }
  out_color = qim_output_premultiplied_color(texture(image_texture, v_uv) * v_tint * clip);
}
#endif

#if defined(QIM_ENTRY_fs_rgba_filtered)
void fs_rgba_filtered() {
  float clip = clip_coverage();
  if (clip <= 0.0) {
    discard;
  }
  vec4 s = texture(image_texture, v_uv) * v_tint;
  vec4 filtered = vec4(dot(v_color_matrix_0, s), dot(v_color_matrix_1, s), dot(v_color_matrix_2, s),
                       dot(v_color_matrix_3, s)) + v_color_matrix_offset;
  out_color = qim_output_premultiplied_color(clamp(filtered, 0.0, 1.0) * clip);
}
#endif

#if defined(QIM_ENTRY_fs_alpha_mask)
void fs_alpha_mask() {
  float clip = clip_coverage();
  if (clip <= 0.0) {
    discard;
  }
  float mask = texture(image_texture, v_uv).a * v_tint.a * clip;
  out_color = qim_output_premultiplied_color(vec4(v_tint.rgb * mask, mask));
}
#endif

#if defined(QIM_ENTRY_fs_square_alpha_mask)
// Whether p lies in rect, edges included: rounded_rect_alpha's test of a
// rectangle whose corners are all square, which then yields 1 or 0.
bool inside_rect(vec2 p, vec4 rect) {
  return !(p.x < rect.x || p.x > rect.z || p.y < rect.y || p.y > rect.w);
}

// fs_alpha_mask for instances, clips and viewports whose corner radii are
// all zero: each of clip_coverage's three factors is then whether p lies in
// its rectangle (and in the viewport bounds), so the coverage is tested as
// that and none of the corner arithmetic runs for each pixel of a small
// quad. The pixels are the same.
void fs_square_alpha_mask() {
  vec2 p = gl_FragCoord.xy;
  if (outside_bounds(p) || !inside_rect(p, v_rect) || !inside_rect(p, v_clip_rect) ||
      !inside_rect(p, mesh_transform.viewport_rect)) {
    discard;
  }
  float mask = texture(image_texture, v_uv).a * v_tint.a;
  out_color = qim_output_premultiplied_color(vec4(v_tint.rgb * mask, mask));
}
#endif

#if defined(QIM_ENTRY_vs_glyph_main)
// Sub-pixel glyph phases: four taps blended by the phase weights, or one tap
// when the glyph sits on its raster grid.
vec4 sample_phased_glyph() {
  vec2 uv = mix(v_uv_min, v_uv_max, v_local);
  vec4 o = v_phase_offsets;
  if (o.x == 0.0 && o.y == 0.0 && o.z == 0.0 && o.w == 0.0) {
    return texture(image_texture, uv);
  }
  vec4 first = texture(image_texture, uv + vec2(o.x, o.y));
  vec4 second = texture(image_texture, uv + vec2(o.z, o.y));
  vec4 third = texture(image_texture, uv + vec2(o.x, o.w));
  vec4 fourth = texture(image_texture, uv + vec2(o.z, o.w));
  vec4 horizontal = mix(first, second, v_phase_blend.x);
  vec4 vertical = mix(third, fourth, v_phase_blend.x);
  return mix(horizontal, vertical, v_phase_blend.y);
}
#endif

#if defined(QIM_ENTRY_fs_glyph_rgba)
void fs_glyph_rgba() {
  float clip = clip_coverage();
  if (clip <= 0.0) {
    discard;
  }
  out_color = qim_output_premultiplied_color(sample_phased_glyph() * v_tint * clip);
}
#endif

#if defined(QIM_ENTRY_fs_glyph_alpha_mask)
void fs_glyph_alpha_mask() {
  float clip = clip_coverage();
  if (clip <= 0.0) {
    discard;
  }
  // Alpha glyph atlases are single-channel: coverage is in red.
  float mask = sample_phased_glyph().r * v_tint.a * clip;
  out_color = qim_output_premultiplied_color(vec4(v_tint.rgb * mask, mask));
}
#endif
#endif
)glsl";

}  // namespace

// The same text is returned for each variant, so the caller selects one through macros that must
// be defined ahead of it. A fragment stage may need its vertex entry's macro as well:
// fs_rgba_filtered reads colour matrix varyings declared only under QIM_ENTRY_vs_filtered_main,
// and the fs_glyph_ entries call sample_phased_glyph, which exists only under
// QIM_ENTRY_vs_glyph_main. Without that macro those fragment stages do not compile.
std::string_view image_shader_source() {
  // Composed once, on the first call; C++ makes this initialisation run once even when threads
  // race to it. The string has to be static because the function returns a view into it: with a
  // plain local the view would dangle as soon as the function returned. The image program goes
  // last because GLSL needs names declared before use, and it relies on rounded_rect_alpha,
  // mesh_transform, the varying macros and qim_output_premultiplied_color without defining them.
  // The text is const, so views handed out earlier keep pointing at the same characters.
  static const std::string source = compose_shader({kShaderPrelude, kPremultipliedOutput, kImageProgram});
  return source;
}

}  // namespace qim::vantrel_renderer
