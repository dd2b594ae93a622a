#include "vantrel_renderer/shaders/shader_sources.h"

namespace qim::vantrel_renderer {

std::string_view square_shader_source() {
  return R"glsl(#version 330 core
const bool QIM_OUTPUT_TARGET_IS_SRGB = true;

layout(std140) uniform MeshTransform {
  vec2 translation_ndc;
  vec2 geometry_translation_pixels;
  vec2 clip_translation_pixels;
  vec2 _padding;
  vec4 viewport_clip_rect;
  vec4 viewport_clip_radius;
  vec4 viewport_bounds;
} mesh_transform;

vec3 qim_srgb_encode(vec3 rgb) {
  vec3 c = clamp(rgb, 0.0, 1.0);
  vec3 low = c * 12.92;
  vec3 high = 1.055 * pow(c, vec3(1.0 / 2.4)) - 0.055;
  return mix(high, low, vec3(lessThanEqual(c, vec3(0.0031308))));
}

vec4 qim_output_straight_color(vec4 color) {
  if (QIM_OUTPUT_TARGET_IS_SRGB) {
    return color;
  }
  return vec4(qim_srgb_encode(color.rgb), color.a);
}

float rounded_rect_alpha(vec2 p, vec4 rect, vec4 radius) {
  vec4 bounds = mesh_transform.viewport_bounds;
  if (p.x < bounds.x || p.y < bounds.y || p.x > bounds.z || p.y > bounds.w) {
    return 0.0;
  }
  if (p.x < rect.x || p.x > rect.z || p.y < rect.y || p.y > rect.w) {
    return 0.0;
  }
  float edge = smoothstep(0.0, 1.0, min(min(p.x - rect.x, rect.z - p.x), min(p.y - rect.y, rect.w - p.y)));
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

#ifdef QIM_VERTEX_STAGE
layout(location = 0) in vec2 position;
layout(location = 1) in vec4 color;
layout(location = 2) in vec4 clip_rect;
layout(location = 3) in vec4 clip_radius;
out vec4 v_color;
out vec4 v_clip_rect;
out vec4 v_clip_radius;

void vs_main() {
  gl_Position = vec4(position + mesh_transform.translation_ndc, 0.0, 1.0);
  v_color = color;
  v_clip_rect = clip_rect + mesh_transform.clip_translation_pixels.xyxy;
  v_clip_radius = clip_radius;
}
#endif

#ifdef QIM_FRAGMENT_STAGE
layout(origin_upper_left) in vec4 gl_FragCoord;
in vec4 v_color;
in vec4 v_clip_rect;
in vec4 v_clip_radius;
layout(location = 0) out vec4 out_color;

void fs_main() {
  vec2 p = gl_FragCoord.xy;
  float clip = min(rounded_rect_alpha(p, v_clip_rect, v_clip_radius),
                   rounded_rect_alpha(p, mesh_transform.viewport_clip_rect, mesh_transform.viewport_clip_radius));
  if (clip <= 0.0) {
    discard;
  }
  out_color = qim_output_straight_color(v_color * clip);
}
#endif
)glsl";
}

}  // namespace qim::vantrel_renderer
