#include "vantrel_renderer/shaders/shader_prelude.h"
#include "vantrel_renderer/shaders/shader_sources.h"

namespace qim::vantrel_renderer {

namespace {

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

QIM_VARYING vec4 v_color;
QIM_VARYING vec4 v_clip_rect;
QIM_VARYING vec4 v_clip_radius;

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
#endif
)glsl";

}  // namespace

std::string_view square_shader_source() {
  static const std::string source = compose_shader({kShaderPrelude, kSquareProgram});
  return source;
}

}  // namespace qim::vantrel_renderer
