#pragma once
// The rounded-rectangle shader on the CPU: its four vertex and fragment entry
// pairs, written again in C++ with the shader's own float arithmetic, so a
// rectangle, border, clip or shadow drawn here covers the pixels the GPU's
// would, with the same coverage at every edge.

#include <cstdint>
#include <span>

#include "vantrel_renderer/gpu_records.h"
#include "vantrel_renderer/soft/soft_pixels.h"

namespace qim::vantrel_renderer::soft {

/// The rounded-rectangle shader's vertex and fragment entry pairs.
enum class RectProgram : std::uint8_t {
  Main,              // fill, border and shadow (vs_main, fs_main)
  Solid,             // fill alone, square corners (vs_solid, fs_solid)
  RectangularSolid,  // fill alone, square corners and clip (vs_solid, fs_rectangular_solid)
  Decoration,        // fill and border (vs_decoration, fs_decoration)
};

/// Draws `instances` in order, as the GPU draws one instanced strip of four vertices each.
void draw_rects(const DrawContext& context, RectProgram program, std::span<const RoundedRectInstance> instances);

}  // namespace qim::vantrel_renderer::soft
