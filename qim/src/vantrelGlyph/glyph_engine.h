#pragma once
// The glyph engine: the carried faces parsed for shaping plus the caches that
// layout and rasterisation keep. One thread uses an engine at a time; owners
// that share one put it behind a lock.

#include <cstdint>
#include <memory>
#include <span>

#include "vantrelGlyph/builtin_font.h"
#include "vantrelGlyph/glyph_raster.h"

namespace qim::vantrel_glyph {

class GlyphEngine {
 public:
  struct Impl;
  ~GlyphEngine();
  GlyphEngine(const GlyphEngine&) = delete;
  GlyphEngine& operator=(const GlyphEngine&) = delete;

  Impl& impl() { return *m_impl; }
  const Impl& impl() const { return *m_impl; }

  /// Counters of the glyph raster cache (the render plan logs hits and misses).
  GlyphRasterCacheStats raster_cache_stats() const;
  /// The carried bytes of a face's file for `weight`, for users that embed or
  /// parse the font file itself (a PDF writer); the raw data, never a copy.
  std::span<const std::uint8_t> face_data(BuiltinFont font, FontWeight weight) const;
  /// Face index of that file within its collection (non-zero only for CJK).
  unsigned face_index(BuiltinFont font, FontWeight weight) const;

 private:
  friend std::unique_ptr<GlyphEngine> font_registry_load_builtin();
  explicit GlyphEngine(std::unique_ptr<Impl> impl);
  std::unique_ptr<Impl> m_impl;
};

/// Parses the fifteen carried faces (no copy of their data) and returns an
/// engine with empty caches. A face that does not parse is a broken build: fatal.
std::unique_ptr<GlyphEngine> font_registry_load_builtin();

}  // namespace qim::vantrel_glyph
