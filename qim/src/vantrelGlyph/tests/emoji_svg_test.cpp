/*
 * Exercises the SVG path for colour emoji against a small fixture font: a glyph id is looked up in
 * a generated index, the byte ranges it names are joined into a standalone document, and that
 * document is drawn to pixels. A document cache sits in front of the lookup, and several tests
 * read its counters and contents directly, so the order of the calls inside them matters.
 */
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "vantrelGlyph/emoji_svg.h"

namespace qim::vantrel_glyph {

EmojiSvgIndex fixture_emoji_svg_index();  // generated from the fixture font

namespace {

// Reads the whole file in binary. A file that cannot be opened gives an empty vector, not an
// error, so it shows up later as failed lookups.
std::vector<std::uint8_t> fixture_font() {
  std::ifstream in(SVG_FIXTURE_FONT, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

class EmojiSvgTest : public ::testing::Test {
 protected:
  // Declared before source, which is built from it: members are initialised in declaration order.
  std::vector<std::uint8_t> font = fixture_font();
  EmojiSvgSource source{font, fixture_emoji_svg_index()};
  EmojiSvgDocumentCache cache;
};

TEST_F(EmojiSvgTest, IndexNamesReferencedElementsThenTheGlyph) {
  ASSERT_EQ(source.index.entries.size(), 2u);
  auto text = emoji_svg_document_text(source, 1);
  ASSERT_TRUE(text.has_value());
  const std::string head =
      "<svg xmlns=\"http://www.w3.org/2000/svg\" xmlns:xlink=\"http://www.w3.org/1999/xlink\" width=\"1024\" "
      "height=\"1024\"><defs><linearGradient id=\"grad\"";
  // Searching backwards from position 0 tries only that position, so this is a prefix test.
  EXPECT_EQ(text->rfind(head, 0), 0u);
  EXPECT_NE(text->find("<path id=\"shape\""), std::string::npos);
  EXPECT_EQ(text->find("unused"), std::string::npos);
  EXPECT_NE(text->find("</defs><g id=\"glyph1\">"), std::string::npos);
  // The closing text is 10 characters, 4 for the group and 6 for the root.
  EXPECT_EQ(text->substr(text->size() - 10), "</g></svg>");
  auto self_contained = emoji_svg_document_text(source, 2);
  ASSERT_TRUE(self_contained.has_value());
  EXPECT_NE(self_contained->find("<defs></defs><g id=\"glyph2\">"), std::string::npos);
}

TEST_F(EmojiSvgTest, RastersAreMarginedAndPlacedFromTheInkBox) {
  // Ink from 0 to 1024 across and -900 to 124 down, at 32 px per em.
  auto r = emoji_svg_rasterize_from(cache, source, 1, 32, 128);
  ASSERT_TRUE(r.has_value());
  // 1024 units become 32 px, plus 2 px of margin on each side: 36. Vertically -900 scales to -28.1
  // and 124 to 3.9, rounded outwards to -29 and 4; that is 33 rows, 37 with margins, and the top
  // is -29 - 2 = -31.
  EXPECT_EQ(r->width, 36u);
  EXPECT_EQ(r->height, 37u);
  EXPECT_EQ(r->left, -2);
  EXPECT_EQ(r->top, -31);
  ASSERT_EQ(r->colour->size(), r->mask->size() * 4);
  for (std::size_t i = 0; i < r->mask->size(); ++i) EXPECT_EQ((*r->mask)[i], (*r->colour)[i * 4 + 3]);
  // The gradient runs red to blue; the margin stays clear.
  const auto& c = *r->colour;
  // Start of row 18, the middle of 37 rows of 36 pixels. Ink covers columns 2 to 33, so columns 4
  // and 31 lie near the two ends of the gradient.
  const std::size_t mid = 18 * 36;
  EXPECT_GT(c[(mid + 4) * 4], c[(mid + 4) * 4 + 2]);
  EXPECT_GT(c[(mid + 31) * 4 + 2], c[(mid + 31) * 4]);
  EXPECT_EQ((*r->mask)[0], 0);
  EXPECT_EQ((*r->mask)[mid + 18], 255);
}

TEST_F(EmojiSvgTest, AbsencesAreCachedAndSizesAreBounded) {
  EXPECT_FALSE(emoji_svg_rasterize_from(cache, source, 5, 32, 128).has_value());
  // Another size of the same glyph must not repeat the lookup: documents are cached per glyph, not
  // per size.
  EXPECT_FALSE(emoji_svg_rasterize_from(cache, source, 5, 48, 192).has_value());
  EXPECT_EQ(cache.document_lookups, 1u);  // the missing glyph was looked up once
  EXPECT_FALSE(emoji_svg_rasterize_from(cache, source, 1, 32, 0).has_value());
  EXPECT_FALSE(emoji_svg_rasterize_from(cache, source, 1, 4096, 16384).has_value());  // 4096 x 4096 px
  EXPECT_TRUE(emoji_svg_rasterize_from(cache, source, 2, 1024, 4096).has_value());
  // Glyphs 5, 1 and 2 account for one lookup each, although 5 and 1 were requested twice.
  EXPECT_EQ(cache.document_lookups, 3u);
}

TEST_F(EmojiSvgTest, LeastRecentlyUsedDocumentLeavesFirst) {
  cache.capacity = 2;
  emoji_svg_rasterize_from(cache, source, 1, 16, 64);
  emoji_svg_rasterize_from(cache, source, 2, 16, 64);
  emoji_svg_rasterize_from(cache, source, 1, 16, 64);  // 1 is now the most recent
  // Glyph 7 has no document, yet its recorded absence takes a slot like any other entry.
  emoji_svg_rasterize_from(cache, source, 7, 16, 64);  // evicts 2
  EXPECT_TRUE(cache.documents.contains(1));
  EXPECT_FALSE(cache.documents.contains(2));
  EXPECT_TRUE(cache.documents.contains(7));
}

TEST_F(EmojiSvgTest, RangesOutsideTheFontAreRejected) {
  const EmojiSvgRange ranges[] = {{0, 10}, {std::uint32_t(font.size()) - 4, std::uint32_t(font.size()) + 4}};
  // Glyph 1 reaches the range that runs 4 bytes past the font's end; glyph 2 asks for ranges
  // beyond the two in the array.
  const EmojiSvgIndexEntry entries[] = {{1, 0, 2}, {2, 1, 5}};
  EmojiSvgSource bad{font, {entries, ranges}};
  EXPECT_FALSE(emoji_svg_document_text(bad, 1).has_value());
  EXPECT_FALSE(emoji_svg_document_text(bad, 2).has_value());
}

TEST(EmojiSvg, CarriedFontIndexIsEmptyWithoutAnSvgTable) {
  // Debian's colour emoji font draws from bitmaps; its generated index is empty.
  EXPECT_TRUE(carried_emoji_svg_index().entries.empty());
}

}  // namespace
}  // namespace qim::vantrel_glyph
