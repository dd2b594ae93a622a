#pragma once
// The renderer's three GLSL 3.30 programs, carried as text. Each source holds
// several entry points; the GPU layer compiles one vertex and one fragment
// entry per pipeline. The second line of every source is the output-target
// switch that renderer initialisation rewrites for non-sRGB targets.

#include <string>
#include <string_view>

namespace qim::vantrel_renderer {

inline constexpr std::string_view kOutputTargetSrgbLine = "const bool QIM_OUTPUT_TARGET_IS_SRGB = true;";
inline constexpr std::string_view kOutputTargetLinearLine = "const bool QIM_OUTPUT_TARGET_IS_SRGB = false;";

/// Coloured triangle meshes; straight-alpha output.
std::string_view square_shader_source();
/// Images, colour-filtered images, alpha masks and phased glyphs; premultiplied output.
std::string_view image_shader_source();
/// Rounded rectangles with fill, border and blurred shadow, plain rectangles
/// and decorations; premultiplied output.
std::string_view rounded_rect_shader_source();

/// The source as compiled for a target: unchanged for sRGB targets, otherwise
/// with the switch line set to false so the shaders encode their output.
std::string shader_source_for_target(std::string_view source, bool target_is_srgb);

}  // namespace qim::vantrel_renderer
