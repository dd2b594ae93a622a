/*
 * Checks the step from a glyph key to pixels: coverage masks for ordinary outlines, colour with a
 * matching mask for emoji, and an empty raster for glyphs with no ink or too large to draw. Keys
 * are made by shaping a short text to find its glyph id, then passed to the rasteriser, which
 * stores results in the engine's cache. The tests follow that cache through its statistics and
 * pointer equality, so each one starts with a newly loaded engine.
 */
#include <gtest/gtest.h>

#include "base/log.h"
#include "vantrelGlyph/engine_internal.h"
#include "vantrelGlyph/glyph_raster.h"
#include "vantrelGlyph/paragraph_shaping.h"

namespace qim::vantrel_glyph {
namespace {

// Shapes at size 16 whatever size is drawn later, since only the id of the first glyph is used.
// Text that yields no glyphs throws from at() instead of returning a wrong id.
std::uint32_t glyph_of(GlyphEngine& e, BuiltinFont font, const char* text) {
  return shape_run_single_face(e, font, FontWeight::Normal, 16, text, 0).at(0).glyph_id;
}

class GlyphRasterTest : public ::testing::Test {
 protected:
  // GoogleTest builds a new fixture for each test, so hits, misses and evictions start from zero
  // every time.
  std::unique_ptr<GlyphEngine> engine = font_registry_load_builtin();
  // Sizes are in quarter pixels, so the default of 64 is 16 px. Fields not named here keep their
  // defaults.
  VantrelGlyphRasterKey key(BuiltinFont font, const char* text, std::uint16_t quarter_px = 64) {
    return {.glyph_id = glyph_of(*engine, font, text), .size_quarter_px = quarter_px, .font = font};
  }
};

TEST_F(GlyphRasterTest, SecondRequestIsACacheHitOnTheSameRaster) {
  auto k = key(BuiltinFont::SansRegular, "H");
  auto a = glyph_rasterize(*engine, k);
  auto b = glyph_rasterize(*engine, k);
  EXPECT_EQ(a.get(), b.get());
  const auto stats = engine->raster_cache_stats();
  EXPECT_EQ(stats.misses, 1u);
  EXPECT_EQ(stats.hits, 1u);
}

TEST_F(GlyphRasterTest, CoverageGlyphsAcrossFacesAndSizes) {
  struct Case {
    BuiltinFont font;
    const char* text;
    std::uint16_t quarter_px;
    // Widths are bounded, not exact: "H" at 192, which is 48 px, may be 22 to 36 pixels wide,
    // about three times its range at 16 px.
    std::uint32_t min_w, max_w;
  } cases[] = {
      {BuiltinFont::SansRegular, "H", 64, 8, 13},
      {BuiltinFont::SansRegular, "H", 192, 22, 36},
      {BuiltinFont::Monospace, "m", 64, 7, 12},
      {BuiltinFont::Arabic, "\xD8\xB3", 96, 8, 34},
      {BuiltinFont::SimplifiedChinese, "\xE6\x97\xA5", 64, 9, 16},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(to_string(c.font)) + " " + std::to_string(c.quarter_px));
    auto r = glyph_rasterize(*engine, key(c.font, c.text, c.quarter_px));
    EXPECT_FALSE(r->colour);
    EXPECT_GE(r->width, c.min_w);
    EXPECT_LE(r->width, c.max_w);
    EXPECT_LT(r->top, 0);  // drawn above the baseline
    ASSERT_EQ(r->mask->size(), std::size_t(r->width) * r->height);
    // Counts fully covered pixels, so a raster of the right size that is blank or only faintly
    // covered fails.
    int solid = 0;
    for (auto v : *r->mask) solid += v == 255;
    EXPECT_GT(solid, 0);
  }
}

TEST_F(GlyphRasterTest, EmojiIsColourWithItsAlphaAsMask) {
  auto r = glyph_rasterize(*engine, key(BuiltinFont::Emoji, "\xF0\x9F\x98\x80", 128));
  ASSERT_TRUE(r->colour);
  EXPECT_GE(r->width, 28u);
  EXPECT_LE(r->width, 40u);
  ASSERT_EQ(r->colour->size(), r->mask->size() * 4);
  bool yellowish = false;
  for (std::size_t i = 0; i < r->mask->size(); ++i) {
    EXPECT_EQ((*r->mask)[i], (*r->colour)[i * 4 + 3]);
    const auto* px = &(*r->colour)[i * 4];
    // Opaque, with high red and green and low blue. Swapping red and blue would turn the face
    // bluish and fail this.
    if (px[3] == 255 && px[0] > 200 && px[1] > 150 && px[2] < 100) yellowish = true;
  }
  EXPECT_TRUE(yellowish);
}

TEST_F(GlyphRasterTest, HugeColourGlyphsAreNotScaledUp) {
  // 16383 px per em would need a gigabyte of colour pixels.
  auto r = glyph_rasterize(*engine, key(BuiltinFont::Emoji, "\xF0\x9F\x98\x80", 65535));
  // Too large a request still returns a raster that can be read, with zero width and no colour,
  // not a null pointer.
  EXPECT_EQ(r->width, 0u);
  EXPECT_FALSE(r->colour);
}

TEST_F(GlyphRasterTest, OutlinesAreCappedLikeStrikes) {
  struct Case {
    std::uint16_t quarter_px;
    bool drawn;
  } cases[] = {{4000, true}, {65535, false}};  // 1,000 px per em fits; 16,383 px would need 160 MB
  for (const auto& c : cases) {
    SCOPED_TRACE(c.quarter_px);
    auto r = glyph_rasterize(*engine, key(BuiltinFont::SansRegular, "W", c.quarter_px));
    EXPECT_EQ(r->width > 0, c.drawn);
    // 1048576 is 1024 x 1024 pixels. The refused size passes as well, because its width is 0.
    EXPECT_LE(std::uint64_t(r->width) * r->height, 1048576u);
  }
  EXPECT_LT(engine->raster_cache_stats().estimated_bytes, 2u * 1048576u);
}

TEST_F(GlyphRasterTest, AnOversizedOutlineWarnsOncePerKey) {
  int warnings = 0;
  // Adds 1 for a warning and 0 for any other level, so unrelated log lines do not disturb the
  // count.
  log::set_sink([&](const log::Record& r) { warnings += r.level == log::Level::Warn; });
  const auto huge = key(BuiltinFont::SansRegular, "W", 65535);
  for (int i = 0; i < 3; ++i) glyph_rasterize(*engine, huge);
  EXPECT_EQ(warnings, 1);
  // Another glyph at the same size is another key, so it gets a warning of its own.
  glyph_rasterize(*engine, key(BuiltinFont::SansRegular, "M", 65535));
  EXPECT_EQ(warnings, 2);
  // The sink refers to the local counter and must be removed before the test returns, or a later
  // log call would write to a dead variable.
  log::set_sink({});
}

TEST_F(GlyphRasterTest, SpaceIsTheCachedEmptyRaster) {
  auto k = key(BuiltinFont::SansRegular, " ");
  auto r = glyph_rasterize(*engine, k);
  EXPECT_EQ(r->width, 0u);
  EXPECT_EQ(r->height, 0u);
  // The mask of an inkless glyph exists and is empty, so it can be dereferenced like any other.
  EXPECT_TRUE(r->mask->empty());
  glyph_rasterize(*engine, k);
  EXPECT_EQ(engine->raster_cache_stats().hits, 1u);
}

TEST_F(GlyphRasterTest, KeyFieldsThatOnlySeparateEntriesDrawTheSameBitmap) {
  auto base = key(BuiltinFont::SansRegular, "g");
  auto plain = glyph_rasterize(*engine, base);
  // Each pass changes a single field. A different pointer shows that the field is part of the
  // cache key; equal masks show that it does not alter the drawing.
  for (auto change : {0, 1, 2, 3}) {
    auto k = base;
    if (change == 0) k.subpixel_x = 2;
    if (change == 1) k.subpixel_y = 1;
    if (change == 2) k.style = FontStyle::Italic;
    if (change == 3) k.family = FontFamily::Monospace;
    auto r = glyph_rasterize(*engine, k);
    EXPECT_NE(r.get(), plain.get());
    EXPECT_EQ(*r->mask, *plain->mask);
  }
  // Sizes below one pixel per em draw at one; huge glyph ids clamp to 65535.
  auto tiny0 = base, tiny2 = base, one = base;
  // Sizes 0, 2 and 4 stand for 0, half and 1 px per em, and all three must draw alike.
  tiny0.size_quarter_px = 0;
  tiny2.size_quarter_px = 2;
  one.size_quarter_px = 4;
  EXPECT_EQ(*glyph_rasterize(*engine, tiny0)->mask, *glyph_rasterize(*engine, one)->mask);
  EXPECT_EQ(*glyph_rasterize(*engine, tiny2)->mask, *glyph_rasterize(*engine, one)->mask);
  auto big = base, max = base;
  // 70000 does not fit in 16 bits. Cut down instead of clamped it would become 4464, a different
  // glyph.
  big.glyph_id = 70000;
  max.glyph_id = 65535;
  EXPECT_EQ(*glyph_rasterize(*engine, big)->mask, *glyph_rasterize(*engine, max)->mask);
}

TEST_F(GlyphRasterTest, CacheEvictsOldestInsertionsByCountAndBytes) {
  auto& cache = engine->impl().rasters;
  cache.entry_limit = 3;
  auto first = key(BuiltinFont::SansRegular, "a");
  glyph_rasterize(*engine, first);
  for (int i = 0; i < 5; ++i) glyph_rasterize(*engine, first);  // hits do not protect it
  // "a", "b" and "c" fill the three slots and "d" pushes out "a": eviction goes by insertion
  // order, and the five hits above did not renew it.
  for (const char* t : {"b", "c", "d"}) glyph_rasterize(*engine, key(BuiltinFont::SansRegular, t));
  EXPECT_EQ(engine->raster_cache_stats().entries, 3u);
  EXPECT_EQ(engine->raster_cache_stats().evictions, 1u);
  const auto misses = engine->raster_cache_stats().misses;
  // Asking for "a" again must miss, which proves that it was the entry evicted.
  glyph_rasterize(*engine, first);
  EXPECT_EQ(engine->raster_cache_stats().misses, misses + 1);

  cache.entry_limit = 16384;
  // The limit becomes the exact current total, so "W" at 100 px fits only if older rasters make
  // room.
  cache.byte_limit = engine->raster_cache_stats().estimated_bytes;  // full: the next store evicts
  glyph_rasterize(*engine, key(BuiltinFont::SansRegular, "W", 400));
  EXPECT_LE(engine->raster_cache_stats().estimated_bytes, cache.byte_limit);
  EXPECT_GE(engine->raster_cache_stats().evictions, 2u);
}

TEST(GlyphRasterKey, DebugFormListsFieldsInOrder) {
  // Only three fields are set, so the expected text also pins the defaults of the others.
  VantrelGlyphRasterKey k{.glyph_id = 7, .size_quarter_px = 64, .font = BuiltinFont::Emoji};
  EXPECT_EQ(debug_string(k),
            "VantrelGlyphRasterKey { font: Emoji, family: Sans, style: Normal, weight: Normal, glyph_id: 7, "
            "size_quarter_px: 64, subpixel_x: 0, subpixel_y: 0 }");
}

}  // namespace
}  // namespace qim::vantrel_glyph
