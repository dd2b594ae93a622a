/*
 * Converts text colours to floats and measures where a byte range of text sits along a laid-out
 * line.
 */
#include "vantrel_renderer/text_geometry.h"

#include <algorithm>
#include <cmath>

namespace qim::vantrel_renderer {

float text_colour_channel(std::uint8_t byte, bool srgb) {
  const float v = static_cast<float>(byte) / 255.0f;
  if (!srgb) return v;
  return v <= 0.04045f ? v / 12.92f : std::pow((v + 0.055f) / 1.055f, 2.4f);
}

std::array<float, 4> span_text_colour(const vantrel_glyph::Rgba8& c, bool srgb, float opacity) {
  const float o = std::clamp(opacity, 0.0f, 1.0f);
  // Alpha skips the sRGB curve and is rounded to a whole byte step after scaling: 255 at opacity
  // 0.5 gives 127.5, then 128, then about 0.502.
  return {text_colour_channel(c[0], srgb), text_colour_channel(c[1], srgb), text_colour_channel(c[2], srgb),
          std::clamp(std::round(static_cast<float>(c[3]) * o), 0.0f, 255.0f) / 255.0f};
}

std::pair<float, float> line_extent(const vantrel_glyph::TextLayout& layout, const vantrel_glyph::TextLine& line,
                                    std::uint64_t a, std::uint64_t b) {
  float start = line.x_offset;
  for (std::uint64_t g = line.glyph_start; g < line.glyph_end && g < layout.glyphs.size(); ++g)
    if (layout.glyphs[g].text_start >= a) {
      start = layout.glyphs[g].draw_x;
      break;
    }
  float end = start;
  // Scans back from the line's end, so the first match is the last glyph before b; indices past
  // the end of the glyph list are skipped.
  for (std::uint64_t g = line.glyph_end; g > line.glyph_start; --g) {
    if (g - 1 >= layout.glyphs.size()) continue;
    const auto& glyph = layout.glyphs[g - 1];
    if (glyph.text_start < b) {
      end = glyph.draw_x + glyph.advance;
      break;
    }
  }
  return {start, end};
}

}  // namespace qim::vantrel_renderer
