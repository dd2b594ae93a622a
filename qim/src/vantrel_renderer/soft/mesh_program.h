#pragma once
// The square shader's program on the CPU: coloured triangles with their
// colour and clip interpolated across them, clipped with a one-pixel ramp.

#include <cstdint>
#include <span>

#include "vantrel_renderer/gpu_records.h"
#include "vantrel_renderer/soft/soft_pixels.h"

namespace qim::vantrel_renderer::soft {

/// Draws the indexed triangles (three 16-bit indices each, plus base_vertex)
/// of the square shader. A triangle with an index outside `vertices` is
/// skipped, as are indices left over after the last whole triangle.
void draw_mesh(const DrawContext& context, std::span<const SceneVertex> vertices, std::span<const std::uint16_t> indices,
               std::int32_t base_vertex);

}  // namespace qim::vantrel_renderer::soft
