#pragma once
// The image shader's programs on the CPU: textured quads (colour images,
// colour-filtered images and alpha masks) and glyphs, each instance two
// triangles sampled at every covered pixel's centre as the GPU samples them.

#include <cstdint>
#include <span>

#include "vantrel_renderer/gpu_records.h"
#include "vantrel_renderer/soft/soft_pixels.h"

namespace qim::vantrel_renderer::soft {

enum class ImageProgram : std::uint8_t {
  Rgba,             // the texture's colour, tinted
  AlphaMask,        // the tint, scaled by the texture's alpha
  SquareAlphaMask,  // AlphaMask for instances, clips and viewport without rounded corners
};

/// Draws `instances` in order, sampling context.texture with context.sampler.
void draw_images(const DrawContext& context, ImageProgram program, std::span<const ImageInstance> instances);

/// Draws `instances` in order, each texel tinted then passed through the
/// instance's colour matrix.
void draw_filtered_images(const DrawContext& context, std::span<const FilteredImageInstance> instances);

enum class GlyphProgram : std::uint8_t {
  Rgba,       // colour glyphs
  AlphaMask,  // coverage glyphs, coverage in the atlas's red channel
};

/// Draws `instances` in order; a glyph off its raster grid blends four taps
/// by its phase weights.
void draw_glyphs(const DrawContext& context, GlyphProgram program, std::span<const GlyphInstance> instances);

}  // namespace qim::vantrel_renderer::soft
