/*
 * Places synthetic glyph bitmaps into the atlas on a recording device, then checks the returned UV
 * rectangles against page cursors, journaled texture writes and captured warnings. A fixture owns
 * the journal, device and atlas, so each test starts with empty pages and a journal of its own.
 * The log sink is process-wide, so tests that count warnings install their capture before the
 * fixture and remove it on scope exit. Expected coordinates follow from a one-texel page margin
 * and a one-texel gutter on each side of a glyph.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/log.h"
#include "gpu/recording/recording_backend.h"
#include "vantrel_renderer/glyph_atlas.h"

namespace qim::vantrel_renderer {
namespace {

using gpu::recording::CallKind;

// The sink holds a raw pointer to this object, so the destructor must replace it before the vector
// dies. Other levels are dropped, so informational messages can't upset the warning counts.
struct LogCapture {
  std::vector<std::string> warnings;
  LogCapture() {
    log::set_sink([this](const log::Record& r) {
      if (r.level == log::Level::Warn) warnings.emplace_back(r.message);
    });
  }
  ~LogCapture() { log::set_sink({}); }
};

// Member order matters: the device is built from the journal and the atlas from the device, and
// members initialise in declaration order.
struct Atlas {
  std::shared_ptr<gpu::recording::Journal> journal = std::make_shared<gpu::recording::Journal>();
  std::shared_ptr<gpu::Device> device = gpu::recording::create_device(journal);
  GlyphAtlases atlas{device, device->create_bind_group_layout({"qim image bind group layout"}),
                     device->create_sampler({"qim linear image sampler"})};
};

/// A distinct key per glyph id.
GlyphKey glyph(std::uint32_t id) { return GlyphKey{vantrel_glyph::VantrelGlyphRasterKey{id, 48}}; }

// One mask byte per pixel. Widening to size_t before multiplying keeps the product out of 32-bit
// arithmetic.
GlyphBitmap coverage(std::uint32_t w, std::uint32_t h) {
  GlyphBitmap b;
  b.width = w;
  b.height = h;
  b.mask.assign(std::size_t{w} * h, 255);
  return b;
}

TEST(GlyphAtlas, FirstGlyphGoesInsideItsGutterAndMovesTheCursor) {
  Atlas a;
  auto g = a.atlas.place(glyph(1), coverage(10, 12));
  ASSERT_TRUE(g);
  // u over the page's width, v over the rows its texture holds so far.
  const float s = 2048.0f, t = 64.0f;
  EXPECT_EQ(a.atlas.alpha_pages().front().rows, 64u);
  // The cell starts at 1 and the gutter adds 1, so ten columns span x 2 to 12 and twelve rows span
  // y 2 to 14.
  EXPECT_EQ(g->uv_rect, (std::array<float, 4>{2 / s, 2 / t, 12 / s, 14 / t}));
  EXPECT_EQ(g->page, 0u);
  EXPECT_EQ(g->colour, 0);
  const auto& page = a.atlas.alpha_pages().front();
  // 1 + 10 + 2 gutter texels gives 13; the shelf is 12 + 2 = 14 high. The 120 bytes written below
  // are 10 × 12, so the gutter isn't part of the upload.
  EXPECT_EQ(page.cursor_x, 13u);
  EXPECT_EQ(page.cursor_y, 1u);
  EXPECT_EQ(page.shelf_height, 14u);
  EXPECT_EQ(a.journal->total(CallKind::WriteTexture), 120u);
  ASSERT_TRUE(a.atlas.lookup(glyph(1)));
}

TEST(GlyphAtlas, GlyphAtTheShelfEndOpensANewShelf) {
  Atlas a;
  ASSERT_TRUE(a.atlas.place(glyph(2), coverage(2036, 20)));  // cursor x 2039, shelf 22
  // This cell needs 12 columns, and 2039 + 12 = 2051 passes the page width of 2048. The new shelf
  // starts one row below the old one, at y 24, and the gutter puts the glyph at 25.
  ASSERT_TRUE(a.atlas.place(glyph(3), coverage(10, 10)));
  const auto& page = a.atlas.alpha_pages().front();
  EXPECT_EQ(page.cursor_y, 1u + 22u + 1u);
  EXPECT_EQ(page.cursor_x, 13u);
  EXPECT_EQ(a.atlas.lookup(glyph(3))->uv_rect[1], 25.0f / page.rows);
}

TEST(GlyphAtlas, FullAlphaPagesWarnSetTheResetFlagAndSkipTheGlyph) {
  LogCapture log;
  Atlas a;
  // 1000 × 1000 glyphs: four fit on a page, sixteen on four pages.
  for (int i = 0; i < 16; ++i) ASSERT_TRUE(a.atlas.place(glyph(100 + static_cast<std::uint32_t>(i)), coverage(1000, 1000))) << i;
  EXPECT_EQ(a.atlas.alpha_pages().size(), 4u);
  EXPECT_FALSE(a.atlas.forced_reset());
  // A padded cell is 1002 wide, so two take 1 + 2004 = 2005 columns and a third can't fit. The
  // seventeenth glyph would therefore need a fifth page.
  EXPECT_FALSE(a.atlas.place(glyph(17), coverage(1000, 1000)));
  EXPECT_TRUE(a.atlas.forced_reset());
  ASSERT_EQ(log.warnings.size(), 1u);
  EXPECT_EQ(log.warnings[0], "glyph alpha atlas pages are full; skipping glyph key=" + vantrel_glyph::debug_string(glyph(17).raster) +
                             " bitmap=1000x1000 pages=4");
  EXPECT_EQ(a.atlas.lookup(glyph(17)), nullptr);
}

TEST(GlyphAtlas, ColourGlyphsUseTheColourPageAndShortColourBytesFallBackToCoverage) {
  Atlas a;
  GlyphBitmap emoji = coverage(4, 4);
  emoji.colour = std::vector<std::uint8_t>(4 * 4 * 4, 200);
  auto g = a.atlas.place(glyph(4), emoji);
  ASSERT_TRUE(g);
  EXPECT_EQ(g->colour_page, 1);
  EXPECT_EQ(a.atlas.colour_pages().size(), 1u);

  GlyphBitmap short_colour = coverage(4, 4);
  // 60 bytes where 4 × 4 pixels at four bytes need 64, so the mask is placed on an alpha page
  // instead. A colour page of 0 marks such a glyph, while the first colour page is reported as 1.
  short_colour.colour = std::vector<std::uint8_t>(4 * 4 * 4 - 4, 200);
  auto h = a.atlas.place(glyph(5), short_colour);
  ASSERT_TRUE(h);
  EXPECT_EQ(h->colour_page, 0);
  EXPECT_EQ(h->page, 0u);
}

TEST(GlyphAtlas, FullColourPageWarnsWithColourAndOnePage) {
  LogCapture log;
  Atlas a;
  GlyphBitmap big = coverage(1000, 1000);
  big.colour = std::vector<std::uint8_t>(1000 * 1000 * 4, 1);
  // Four glyphs fill the colour page as they would an alpha page, but no second colour page is
  // opened for the fifth.
  for (int i = 0; i < 4; ++i) ASSERT_TRUE(a.atlas.place(glyph(200 + static_cast<std::uint32_t>(i)), big));
  EXPECT_FALSE(a.atlas.place(glyph(204), big));
  ASSERT_EQ(log.warnings.size(), 1u);
  EXPECT_NE(log.warnings[0].find("glyph colour atlas pages are full"), std::string::npos);
  EXPECT_NE(log.warnings[0].find("pages=1"), std::string::npos);
}

TEST(GlyphAtlas, GlyphLargerThanAnyPageWarnsOncePerKeyAndNeverForcesAReset) {
  LogCapture log;
  Atlas a;
  // 1 + 2046 + 2 = 2049 exceeds 2048 even on an empty page, so a reset couldn't help and isn't
  // requested. Repeating the same key must not repeat the warning.
  for (int frame = 0; frame < 3; ++frame) EXPECT_FALSE(a.atlas.place(glyph(6), coverage(2046, 4)));
  EXPECT_FALSE(a.atlas.forced_reset());
  EXPECT_EQ(log.warnings.size(), 1u);
  // 2045 is the widest that fits: it closes the shelf and lands at x 1.
  ASSERT_TRUE(a.atlas.place(glyph(7), coverage(10, 10)));
  auto g = a.atlas.place(glyph(8), coverage(2045, 4));
  ASSERT_TRUE(g);
  EXPECT_EQ(g->uv_rect[0], 2.0f / 2048.0f);
}

TEST(GlyphAtlas, PhaseStripIsPlacedWholeWithTheGlyphInsetInItsFirstCell) {
  Atlas a;
  GlyphBitmap b = coverage(6, 8);
  // Four 8 × 10 cells side by side make 320 bytes. The strip starts at 2 and the 6 × 8 glyph sits
  // one texel inside its cell, hence x 3 to 9 and y 3 to 11. The cursor moves by 32 + 2 = 34.
  b.phase_strip = GlyphBitmap::PhaseStrip{8, 10, 4, 1, std::vector<std::uint8_t>(8 * 4 * 10, 9)};
  auto g = a.atlas.place(glyph(9), b);
  ASSERT_TRUE(g);
  const float s = 2048.0f, t = 64.0f;
  EXPECT_EQ(g->uv_rect, (std::array<float, 4>{3 / s, 3 / t, 9 / s, 11 / t}));
  EXPECT_EQ(g->phase_step, (std::array<float, 2>{8 / s, 10 / t}));
  EXPECT_EQ(g->phase_counts, (std::array<std::uint8_t, 2>{4, 1}));
  EXPECT_EQ(a.atlas.alpha_pages().front().cursor_x, 1u + 34u);

  GlyphBitmap invalid = coverage(6, 8);  // strip one byte short: ignored, plain mask used
  invalid.phase_strip = GlyphBitmap::PhaseStrip{8, 10, 4, 1, std::vector<std::uint8_t>(8 * 4 * 10 - 1, 9)};
  auto h = a.atlas.place(glyph(10), invalid);
  ASSERT_TRUE(h);
  EXPECT_EQ(h->phase_counts, (std::array<std::uint8_t, 2>{1, 1}));
}

TEST(GlyphAtlas, EmptyRasterStoresNothing) {
  Atlas a;
  EXPECT_FALSE(a.atlas.place(glyph(11), coverage(0, 0)));
  EXPECT_EQ(a.atlas.glyph_count(), 0u);
  EXPECT_EQ(a.journal->count(CallKind::WriteTexture), 0u);
}

TEST(GlyphAtlas, ResetRewindsTheFirstPageDropsTheRestAndAdvancesTheGeneration) {
  Atlas a;
  // Four of these fill the first page and the fifth opens a second, so the reset has an alpha page
  // to drop as well as the colour page.
  for (int i = 0; i < 5; ++i) ASSERT_TRUE(a.atlas.place(glyph(100 + static_cast<std::uint32_t>(i)), coverage(1000, 1000)));
  GlyphBitmap emoji = coverage(4, 4);
  emoji.colour = std::vector<std::uint8_t>(64, 1);
  ASSERT_TRUE(a.atlas.place(glyph(4), emoji));
  a.atlas.reset();
  EXPECT_EQ(a.atlas.glyph_count(), 0u);
  EXPECT_EQ(a.atlas.alpha_pages().size(), 1u);
  EXPECT_TRUE(a.atlas.colour_pages().empty());
  EXPECT_EQ(a.atlas.generation(), 1u);
  auto g = a.atlas.place(glyph(12), coverage(10, 12));
  ASSERT_TRUE(g);
  EXPECT_EQ(g->uv_rect[0], 2.0f / 2048.0f);
}

}  // namespace
}  // namespace qim::vantrel_renderer
