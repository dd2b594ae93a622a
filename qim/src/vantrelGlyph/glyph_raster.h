#pragma once
// One rasterised glyph and the key that names it. Rasters are immutable and
// shared, so callers may keep them after the engine's cache drops them.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "vantrelGlyph/builtin_font.h"

namespace qim::vantrel_glyph {

class GlyphEngine;

struct VantrelGlyphRasterKey {
  std::uint32_t glyph_id = 0;
  std::uint16_t size_quarter_px = 0;
  std::uint8_t subpixel_x = 0;
  std::uint8_t subpixel_y = 0;
  BuiltinFont font = BuiltinFont::SansRegular;
  FontWeight weight = FontWeight::Normal;
  FontStyle style = FontStyle::Normal;
  FontFamily family = FontFamily::Sans;
  bool operator==(const VantrelGlyphRasterKey&) const = default;
};
static_assert(sizeof(VantrelGlyphRasterKey) == 12);

/// "VantrelGlyphRasterKey { font: ..., family: ..., ... }" for logs and test traces.
std::string debug_string(const VantrelGlyphRasterKey& key);

struct GlyphPhaseStrip {
  std::shared_ptr<const std::vector<std::uint8_t>> bytes;
  std::uint32_t cell_width = 0;
  std::uint32_t cell_height = 0;
  std::uint8_t phases_x = 0;
  std::uint8_t phases_y = 0;
};

struct GlyphRaster {
  /// Coverage, one byte per pixel.
  std::shared_ptr<const std::vector<std::uint8_t>> mask;
  /// RGBA8 of a colour glyph, premultiplied in linear light, sRGB-stored.
  std::shared_ptr<const std::vector<std::uint8_t>> colour;
  std::optional<GlyphPhaseStrip> phases;  // never set by the rasteriser
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  /// Offset of the top-left pixel from the pen on the baseline, y down.
  std::int32_t left = 0;
  std::int32_t top = 0;
};

struct GlyphRasterCacheStats {
  std::uint64_t hits = 0;
  std::uint64_t misses = 0;
  std::uint64_t evictions = 0;
  std::uint64_t estimated_bytes = 0;
  std::uint64_t entries = 0;
};

/// Rasterises (or finds in the engine's cache) one glyph. Never fails: a glyph
/// nothing can draw is the empty raster, cached like any other.
std::shared_ptr<const GlyphRaster> glyph_rasterize(GlyphEngine& engine, const VantrelGlyphRasterKey& key);

/// Estimated bytes of a raster for the cache's byte limit.
std::uint64_t glyph_raster_estimated_bytes(const GlyphRaster& raster);

}  // namespace qim::vantrel_glyph

template <>
struct std::hash<qim::vantrel_glyph::VantrelGlyphRasterKey> {
  std::size_t operator()(const qim::vantrel_glyph::VantrelGlyphRasterKey& k) const noexcept;
};
