/*
 * Supplies the GLSL that draws instanced rectangles, with or without border and blurred shadow. A
 * vertex entry picks a strip corner from gl_VertexID, shifts it by the per-draw offsets and hands
 * the instance's pixel rectangles and colours on flat. The fragment entry multiplies clip coverage
 * by shape coverage and writes premultiplied colour. The QIM_ENTRY macros select functions and
 * varyings, and the varyings depend on the vertex entry's macro in both stages, so a fragment
 * compile must define that macro too. For example, fs_main reads v_shadow_color, which is declared
 * only under QIM_ENTRY_vs_main.
 */
#include "vantrel_renderer/shaders/shader_prelude.h"
#include "vantrel_renderer/shaders/shader_sources.h"

namespace qim::vantrel_renderer {

namespace {

// border_width_and_padding carries the width in x and the edge mode in y; side masks run top,
// right, bottom, left, with y growing downwards. In fs_main a positive sigma and a visible shadow
// colour make the instance a shadow alone: it returns before fill_and_border, so the box itself
// needs another instance. The rounded shadow sums four strips within three sigmas. With sigma 4,
// half height 20 and p level with the centre, the range -12 to 12 gives samples at -9, -3, 3 and
// 9. With p 40 below the centre both ends clamp to 20, and the result is 0.
constexpr std::string_view kRoundedRectProgram = R"glsl(
const float PI = 3.141592653589793;

float rectangular_edge_alpha(vec2 p, vec4 rect) {
  return smoothstep(0.0, 1.0, min(min(p.x - rect.x, rect.z - p.x), min(p.y - rect.y, rect.w - p.y)));
}

vec2 erf_vec2(vec2 x) {
  vec2 s = sign(x);
  vec2 a = abs(x);
  vec2 v = 1.0 + (0.278393 + (0.230389 + 0.078108 * (a * a)) * a) * a;
  v = v * v;
  return s - s / (v * v);
}

vec4 erf_vec4(vec4 x) {
  vec4 s = sign(x);
  vec4 a = abs(x);
  vec4 v = 1.0 + (0.278393 + (0.230389 + 0.078108 * (a * a)) * a) * a;
  v = v * v;
  return s - s / (v * v);
}

float gaussian(float x, float sigma) {
  return exp(-(x * x) / (2.0 * sigma * sigma)) / (sqrt(2.0 * PI) * sigma);
}

float box_shadow(vec2 lower, vec2 upper, vec2 p, float sigma) {
  vec4 q = vec4(p - lower, p - upper);
  vec4 i = 0.5 + 0.5 * erf_vec4(q * (sqrt(0.5) / sigma));
  return (i.z - i.x) * (i.w - i.y);
}

float rounded_box_shadow_x(float x, float y, float sigma, float corner, vec2 half_size) {
  float delta = min(half_size.y - corner - abs(y), 0.0);
  float curved = half_size.x - corner + sqrt(max(0.0, corner * corner - delta * delta));
  vec2 i = 0.5 + 0.5 * erf_vec2(vec2(x - curved, x + curved) * (sqrt(0.5) / sigma));
  return i.y - i.x;
}

float rounded_box_shadow(vec2 lower, vec2 upper, vec2 p, float sigma, float corner) {
  vec2 centre = (lower + upper) * 0.5;
  vec2 half_size = (upper - lower) * 0.5;
  vec2 c = p - centre;
  float low = c.y - half_size.y;
  float high = c.y + half_size.y;
  float start = clamp(-3.0 * sigma, low, high);
  float end = clamp(3.0 * sigma, low, high);
  float step_size = (end - start) * 0.25;
  if (step_size <= 0.0) {
    return 0.0;
  }
  float y = start + step_size * 0.5;
  float value = 0.0;
  for (int i = 0; i < 4; i++) {
    value += rounded_box_shadow_x(c.x, c.y - y, sigma, corner, half_size) * gaussian(y, sigma) * step_size;
    y += step_size;
  }
  return value;
}

float shadow_side_activity(vec2 p, vec2 lower, vec2 upper, vec4 mask) {
  if (all(greaterThan(mask, vec4(0.5)))) {
    return 1.0;
  }
  if ((mask.x > 0.5 && p.y <= lower.y) || (mask.y > 0.5 && p.x >= upper.x) ||
      (mask.z > 0.5 && p.y >= upper.y) || (mask.w > 0.5 && p.x <= lower.x)) {
    return 1.0;
  }
  return 0.0;
}

float border_side_activity(vec2 p, vec4 rect, float width, vec4 mask) {
  if (width <= 0.0) {
    return 0.0;
  }
  if (all(greaterThan(mask, vec4(0.5)))) {
    return 1.0;
  }
  if ((mask.x > 0.5 && p.y - rect.y <= width) || (mask.y > 0.5 && rect.z - p.x <= width) ||
      (mask.z > 0.5 && rect.w - p.y <= width) || (mask.w > 0.5 && p.x - rect.x <= width)) {
    return 1.0;
  }
  return 0.0;
}

#if defined(QIM_ENTRY_vs_solid)
QIM_INSTANCE_VARYING vec4 v_rect;
QIM_INSTANCE_VARYING vec4 v_fill;
QIM_INSTANCE_VARYING float v_mode;
QIM_INSTANCE_VARYING vec4 v_clip_rect;
QIM_INSTANCE_VARYING vec4 v_clip_radius;
#else
QIM_INSTANCE_VARYING vec4 v_rect;
QIM_INSTANCE_VARYING vec4 v_radius;
QIM_INSTANCE_VARYING vec4 v_fill;
QIM_INSTANCE_VARYING vec4 v_border;
QIM_INSTANCE_VARYING float v_border_width;
QIM_INSTANCE_VARYING float v_mode;
QIM_INSTANCE_VARYING vec4 v_border_side_mask;
QIM_INSTANCE_VARYING vec4 v_clip_rect;
QIM_INSTANCE_VARYING vec4 v_clip_radius;
#endif
#if defined(QIM_ENTRY_vs_main)
QIM_INSTANCE_VARYING vec4 v_shadow_color;
QIM_INSTANCE_VARYING vec2 v_shadow_sigma_spread;
QIM_INSTANCE_VARYING vec4 v_shadow_side_mask;
#endif

#ifdef QIM_VERTEX_STAGE
layout(location = 0) in vec4 rect_ndc;
layout(location = 1) in vec4 rect;
layout(location = 3) in vec4 fill;
layout(location = 4) in vec4 border;
layout(location = 5) in vec4 border_width_and_padding;
layout(location = 10) in vec4 clip_rect;
layout(location = 11) in vec4 clip_radius;
#if !defined(QIM_ENTRY_vs_solid)
layout(location = 2) in vec4 radius;
layout(location = 6) in vec4 border_side_mask;
#endif
#if defined(QIM_ENTRY_vs_main)
layout(location = 7) in vec4 shadow_color;
layout(location = 8) in vec4 shadow_sigma_spread;
layout(location = 9) in vec4 shadow_side_mask;
#endif

// Strip order: 0 top-left, 1 top-right, 2 bottom-left, 3 bottom-right.
vec4 quad_position() {
  int i = gl_VertexID % 4;
  float x = (i == 0 || i == 2) ? rect_ndc.x : rect_ndc.z;
  float y = (i < 2) ? rect_ndc.y : rect_ndc.w;
  return vec4(vec2(x, y) + mesh_transform.translation_ndc, 0.0, 1.0);
}

#if !defined(QIM_ENTRY_vs_solid)
void pass_decoration() {
  gl_Position = quad_position();
  v_rect = rect + mesh_transform.geometry_translation_pixels.xyxy;
  v_radius = radius;
  v_fill = fill;
  v_border = border;
  v_border_width = border_width_and_padding.x;
  v_mode = border_width_and_padding.y;
  v_border_side_mask = border_side_mask;
  v_clip_rect = clip_rect + mesh_transform.clip_translation_pixels.xyxy;
  v_clip_radius = clip_radius;
}
#endif

#if defined(QIM_ENTRY_vs_main)
void vs_main() {
  pass_decoration();
  v_shadow_color = shadow_color;
  v_shadow_sigma_spread = shadow_sigma_spread.xy;
  v_shadow_side_mask = shadow_side_mask;
}
#endif

#if defined(QIM_ENTRY_vs_decoration)
void vs_decoration() {
  pass_decoration();
}
#endif

#if defined(QIM_ENTRY_vs_solid)
void vs_solid() {
  gl_Position = quad_position();
  // A solid instance whose border is masked out still insets its fill, as the
  // general shader does, so switching paths never moves an edge.
  float width = border_width_and_padding.x;
  float inset = (width > 0.0 && border.a > 0.0) ? width : 0.0;
  v_rect = rect + mesh_transform.geometry_translation_pixels.xyxy + vec4(inset, inset, -inset, -inset);
  v_fill = fill;
  v_mode = border_width_and_padding.y;
  v_clip_rect = clip_rect + mesh_transform.clip_translation_pixels.xyxy;
  v_clip_radius = clip_radius;
}
#endif
#endif

#ifdef QIM_FRAGMENT_STAGE
float clip_coverage(vec2 p) {
  return rounded_rect_alpha(p, v_clip_rect, v_clip_radius, QIM_EDGE_RAMP) *
         rounded_rect_alpha(p, mesh_transform.viewport_rect, mesh_transform.viewport_radius, QIM_EDGE_RAMP);
}

#if !defined(QIM_ENTRY_vs_solid)
void fill_and_border(vec2 p, float clip) {
  float outer = rounded_rect_alpha(p, v_rect, v_radius, v_mode);
  if (outer <= 0.0) {
    discard;
  }
  if (v_border_width <= 0.0 || v_border.a <= 0.0) {
    float alpha = v_fill.a * outer * clip;
    out_color = qim_output_premultiplied_color(vec4(v_fill.rgb * alpha, alpha));
    return;
  }
  float w = v_border_width;
  vec4 inner_rect = v_rect + vec4(w, w, -w, -w);
  vec4 inner_radius = max(v_radius - vec4(w), vec4(0.0));
  float inner = 0.0;
  if (inner_rect.x < inner_rect.z && inner_rect.y < inner_rect.w) {
    inner = rounded_rect_alpha(p, inner_rect, inner_radius, v_mode);
  }
  float fill_alpha = v_fill.a * inner * clip;
  float band = max(outer - inner, 0.0) * border_side_activity(p, v_rect, w, v_border_side_mask);
  float border_alpha = v_border.a * band * clip * (1.0 - fill_alpha);
  out_color = qim_output_premultiplied_color(
      vec4(v_fill.rgb * fill_alpha + v_border.rgb * border_alpha, fill_alpha + border_alpha));
}
#endif

#if defined(QIM_ENTRY_fs_main)
void fs_main() {
  vec2 p = gl_FragCoord.xy;
  float clip = clip_coverage(p);
  if (clip <= 0.0) {
    discard;
  }
  float sigma = v_shadow_sigma_spread.x;
  if (sigma > 0.0 && v_shadow_color.a > 0.0) {
    float spread = v_shadow_sigma_spread.y;
    vec2 lower = v_rect.xy - spread;
    vec2 upper = v_rect.zw + spread;
    float side = shadow_side_activity(p, lower, upper, v_shadow_side_mask);
    if (side <= 0.0) {
      discard;
    }
    float corner = max(max(v_radius.x, v_radius.y), max(v_radius.z, v_radius.w));
    float mask;
    if (corner > 0.5) {
      mask = rounded_box_shadow(lower, upper, p, sigma, corner);
    } else {
      mask = box_shadow(lower, upper, p, sigma);
    }
    float alpha = v_shadow_color.a * mask * side * clip;
    if (alpha <= 0.0) {
      discard;
    }
    out_color = qim_output_premultiplied_color(vec4(v_shadow_color.rgb * alpha, alpha));
    return;
  }
  fill_and_border(p, clip);
}
#endif

#if defined(QIM_ENTRY_fs_decoration)
void fs_decoration() {
  vec2 p = gl_FragCoord.xy;
  float clip = clip_coverage(p);
  if (clip <= 0.0) {
    discard;
  }
  fill_and_border(p, clip);
}
#endif

#if defined(QIM_ENTRY_fs_solid)
void fs_solid() {
  vec2 p = gl_FragCoord.xy;
  float clip = clip_coverage(p);
  if (clip <= 0.0) {
    discard;
  }
  float coverage = rounded_rect_alpha(p, v_rect, vec4(0.0), v_mode);
  float alpha = v_fill.a * coverage * clip;
  if (alpha <= 0.0) {
    discard;
  }
  out_color = qim_output_premultiplied_color(vec4(v_fill.rgb * alpha, alpha));
}
#endif

#if defined(QIM_ENTRY_fs_rectangular_solid)
void fs_rectangular_solid() {
  vec2 p = gl_FragCoord.xy;
  if (outside_bounds(p)) {
    discard;
  }
  float clip = rectangular_edge_alpha(p, v_clip_rect) * rectangular_edge_alpha(p, mesh_transform.viewport_rect);
  float coverage;
  if (v_mode > 1.5) {
    vec2 covered = clamp(min(p + 0.5, v_rect.zw) - max(p - 0.5, v_rect.xy), 0.0, 1.0);
    coverage = covered.x * covered.y;
  } else if (v_mode > 0.5) {
    coverage = rectangular_edge_alpha(p, v_rect);
  } else {
    coverage = (p.x >= v_rect.x && p.x <= v_rect.z && p.y >= v_rect.y && p.y <= v_rect.w) ? 1.0 : 0.0;
  }
  float alpha = v_fill.a * coverage * clip;
  if (alpha <= 0.0) {
    discard;
  }
  out_color = qim_output_premultiplied_color(vec4(v_fill.rgb * alpha, alpha));
}
#endif
#endif
)glsl";

}  // namespace

// The text has no main() and defines no stage or entry macro, so whoever compiles it must supply
// these, with the macros after the #version line, which GLSL requires to come first. Attribute
// locations keep their numbers in every entry: vs_solid leaves out 2 and 6 to 9 without
// renumbering the rest, so one instance layout can feed all three vertex entries.
// fs_rectangular_solid reads no radii and suits only square clip and viewport corners. In area
// mode, a left edge at 10.25 gives the pixel centred on 10.5 a horizontal share of 11 - 10.25 =
// 0.75.
std::string_view rounded_rect_shader_source() {
  // The order matters because GLSL needs a function declared before its use: the program calls
  // qim_output_premultiplied_color, which calls qim_srgb_encode from the prelude. The prelude also
  // defines the varying macros that the program's declarations expand. Joining happens on the
  // first call only, and C++ makes concurrent first calls wait for it. If it throws, for instance
  // on a failed allocation, the next call tries again.
  static const std::string source = compose_shader({kShaderPrelude, kPremultipliedOutput, kRoundedRectProgram});
  // The view points into the static string, so it stays valid until static destruction and callers
  // need not copy it. Nothing may modify that string, as earlier views share its characters. In
  // fill_and_border, a border too wide for its box leaves no inner rectangle: a box 10 wide with a
  // border of 6 has inner edges at 6 and 4, so inner stays 0 and the border covers the whole
  // shape. Scaling the border by 1 - fill_alpha keeps the summed alpha at or below 1 where the two
  // meet.
  return source;
}

}  // namespace qim::vantrel_renderer
