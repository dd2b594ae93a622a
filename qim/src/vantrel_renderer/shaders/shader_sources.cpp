/*
 * Adapts a shader text to its target by switching the constant that decides whether the shader
 * encodes its colours.
 */
#include "vantrel_renderer/shaders/shader_sources.h"

namespace qim::vantrel_renderer {

std::string shader_source_for_target(std::string_view source, bool target_is_srgb) {
  std::string out(source);
  if (target_is_srgb) return out;
  auto at = out.find(kOutputTargetSrgbLine);
  // Without the line, the copy stays unchanged.
  if (at != std::string::npos) out.replace(at, kOutputTargetSrgbLine.size(), kOutputTargetLinearLine);
  return out;
}

}  // namespace qim::vantrel_renderer
