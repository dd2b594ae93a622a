/*
 * Holds the common GLSL text and joins it with a program's own part into one source string. The
 * prelude comes first, then the premultiplied output helper for programs that need it, then the
 * program, since later parts call functions and use macros from earlier ones. The stage macros
 * decide whether varyings are outputs or inputs and whether out_color exists.
 */
#pragma once
// GLSL shared by every renderer program. Each program's source is this
// prelude followed by its own part, so the version line, the output-target
// switch (second line, rewritten for non-sRGB targets), the per-draw uniform
// block and the rounded-rectangle clipping exist once and cannot drift apart.

#include <initializer_list>
#include <string>
#include <string_view>

namespace qim::vantrel_renderer {

// The text starts right after the opening delimiter, as a line break there would push #version off
// the first line. The switch line must match kOutputTargetSrgbLine character for character, or the
// search for it fails. Under std140 the block takes 80 bytes, with the vec2 members at 0, 8, 16
// and 24 and the vec4 members at 32, 48 and 64, so the buffer filled for it must use the same
// offsets. In rounded_rect_alpha a radius of 8 fades the corner between distances 7 and 8 from its
// centre.
inline constexpr std::string_view kShaderPrelude = R"glsl(#version 330 core
const bool QIM_OUTPUT_TARGET_IS_SRGB = true;

layout(std140) uniform MeshTransform {
  vec2 translation_ndc;
  vec2 geometry_translation_pixels;
  vec2 clip_translation_pixels;
  vec2 _padding;
  vec4 viewport_rect;
  vec4 viewport_radius;
  vec4 viewport_bounds;
} mesh_transform;

vec3 qim_srgb_encode(vec3 rgb) {
  vec3 c = clamp(rgb, 0.0, 1.0);
  vec3 low = c * 12.92;
  vec3 high = 1.055 * pow(c, vec3(1.0 / 2.4)) - 0.055;
  return mix(high, low, vec3(lessThanEqual(c, vec3(0.0031308))));
}

bool outside_bounds(vec2 p) {
  vec4 b = mesh_transform.viewport_bounds;
  return p.x < b.x || p.y < b.y || p.x > b.z || p.y > b.w;
}

// Edge antialiasing modes of rounded_rect_alpha; instances may also pass
// 2.0 for exact pixel-area coverage with corners ignored.
const float QIM_EDGE_HARD = 0.0;
const float QIM_EDGE_RAMP = 1.0;  // a one-pixel ramp at the edges

// Coverage of p by rect with corner radii clockwise from the top-left, zero
// outside the viewport bounds. Modes above 1.5 measure area, above 0.5 ramp.
float rounded_rect_alpha(vec2 p, vec4 rect, vec4 radius, float mode) {
  if (outside_bounds(p)) {
    return 0.0;
  }
  if (mode > 1.5) {
    vec2 covered = clamp(min(p + 0.5, rect.zw) - max(p - 0.5, rect.xy), 0.0, 1.0);
    return covered.x * covered.y;
  }
  if (p.x < rect.x || p.x > rect.z || p.y < rect.y || p.y > rect.w) {
    return 0.0;
  }
  float edge = 1.0;
  if (mode > 0.5) {
    edge = smoothstep(0.0, 1.0, min(min(p.x - rect.x, rect.z - p.x), min(p.y - rect.y, rect.w - p.y)));
  }
  float r = 0.0;
  vec2 centre = vec2(0.0);
  if (p.x < rect.x + radius.x && p.y < rect.y + radius.x) {
    r = radius.x;
    centre = vec2(rect.x + r, rect.y + r);
  } else if (p.x > rect.z - radius.y && p.y < rect.y + radius.y) {
    r = radius.y;
    centre = vec2(rect.z - r, rect.y + r);
  } else if (p.x > rect.z - radius.z && p.y > rect.w - radius.z) {
    r = radius.z;
    centre = vec2(rect.z - r, rect.w - r);
  } else if (p.x < rect.x + radius.w && p.y > rect.w - radius.w) {
    r = radius.w;
    centre = vec2(rect.x + r, rect.w - r);
  } else {
    return edge;
  }
  float corner = 1.0 - smoothstep(r - 1.0, r, distance(p, centre));
  return min(edge, corner);
}

// A varying whose value is the same at every corner of an instance (its
// colour, rectangles and radii) is passed flat: the rasterizer then neither
// sets it up for each triangle nor interpolates it for each pixel, which a
// software rasterizer otherwise pays for in every small quad it draws.
#if defined(QIM_VERTEX_STAGE)
#define QIM_VARYING out
#define QIM_INSTANCE_VARYING flat out
#else
#define QIM_VARYING in
#define QIM_INSTANCE_VARYING flat in
#endif

#ifdef QIM_FRAGMENT_STAGE
layout(origin_upper_left) in vec4 gl_FragCoord;
layout(location = 0) out vec4 out_color;
#endif
)glsl";

// Output for programs that write premultiplied colour: on a linear target the
// colour is sRGB-encoded before premultiplying again.
inline constexpr std::string_view kPremultipliedOutput = R"glsl(
vec4 qim_output_premultiplied_color(vec4 color) {
  if (QIM_OUTPUT_TARGET_IS_SRGB) {
    return color;
  }
  float alpha = clamp(color.a, 0.0, 1.0);
  if (alpha <= 0.0) {
    return vec4(0.0);
  }
  return vec4(qim_srgb_encode(color.rgb / alpha) * alpha, alpha);
}
)glsl";

// Returns an owned string, so the views in parts need to stay valid only during the call. An empty
// list gives an empty string.
inline std::string compose_shader(std::initializer_list<std::string_view> parts) {
  std::string out;
  // No separator is added, so a part must end with a line break or the next begin with one;
  // otherwise a closing #endif would run into the following text.
  for (auto part : parts) out += part;
  return out;
}

}  // namespace qim::vantrel_renderer
