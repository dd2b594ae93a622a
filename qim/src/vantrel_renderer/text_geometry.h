#pragma once
// Small pieces of text geometry shared by text runs and text preparation.

#include <array>
#include <cstdint>
#include <utility>

#include "vantrelGlyph/text_layout_types.h"

namespace qim::vantrel_renderer {

/// A colour byte as a float, converted from sRGB to linear when `srgb` is set.
float text_colour_channel(std::uint8_t byte, bool srgb);

/// A span's own colour as floats (see text_colour_channel), its alpha scaled
/// by the run's opacity clamped to [0, 1].
std::array<float, 4> span_text_colour(const vantrel_glyph::Rgba8& c, bool srgb, float opacity);

/// Horizontal extent on a line of the text bytes [a, b): from the first glyph
/// starting at or after a (the line's x offset when none) to the end of the
/// last glyph starting before b (the start when none).
std::pair<float, float> line_extent(const vantrel_glyph::TextLayout& layout, const vantrel_glyph::TextLine& line,
                                    std::uint64_t a, std::uint64_t b);

}  // namespace qim::vantrel_renderer
