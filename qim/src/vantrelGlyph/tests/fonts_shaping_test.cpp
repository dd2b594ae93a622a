/*
 * Checks how text becomes glyphs: which carried font each piece of a paragraph is given, how
 * clusters and shared punctuation stay with their neighbours, and how shaped paragraphs are
 * cached. Most tests shape through one shared engine, asking for the sans face so that any other
 * face in the result comes from fallback. The cache limit test loads its own engine, because it
 * depends on exactly which paragraphs were shaped before. Cache hits are recognised by comparing
 * result pointers.
 */
#include <string>
#include <tuple>

#include <gtest/gtest.h>

#include "vantrelGlyph/builtin_font.h"
#include "vantrelGlyph/glyph_engine.h"
#include "vantrelGlyph/glyph_raster.h"
#include "vantrelGlyph/paragraph_shaping.h"
#include "vantrelGlyph/tests/test_engine.h"

namespace qim::vantrel_glyph {
namespace {

using testing::shared_engine;

// The casts pin the numeric values 13 and 1 to their enumerators, so moving either one in its enum
// fails here.
TEST(BuiltinFonts, PrintableNamesAndWeights) {
  EXPECT_EQ(to_string(static_cast<BuiltinFont>(13)), "SimplifiedChinese");
  EXPECT_EQ(to_string(static_cast<FontFamily>(1)), "Monospace");
  EXPECT_EQ(display_name(BuiltinFont::Japanese), "Noto Sans JP");
  EXPECT_EQ(weight_value(FontWeight::Semibold), 600);
}

// Equal data pointers from two separately loaded engines show that both refer to the same bytes;
// equal contents alone would not.
TEST(BuiltinFonts, EnginesShareCarriedDataWithoutCopying) {
  auto a = font_registry_load_builtin();
  auto b = font_registry_load_builtin();
  for (std::size_t i = 0; i < kBuiltinFontCount; ++i) {
    const auto f = static_cast<BuiltinFont>(i);
    SCOPED_TRACE(to_string(f));
    EXPECT_FALSE(a->face_data(f, FontWeight::Normal).empty());
    EXPECT_EQ(a->face_data(f, FontWeight::Normal).data(), b->face_data(f, FontWeight::Normal).data());
  }
  // The CJK faces are picked by index from one collection.
  EXPECT_EQ(a->face_data(BuiltinFont::Japanese, FontWeight::Normal).data(),
            a->face_data(BuiltinFont::Korean, FontWeight::Normal).data());
  // Both faces live in the same buffer, so the index is what tells them apart; a wrong one would
  // silently draw another region's letterforms.
  EXPECT_EQ(a->face_index(BuiltinFont::Japanese, FontWeight::Normal), 0u);
  EXPECT_EQ(a->face_index(BuiltinFont::SimplifiedChinese, FontWeight::Normal), 2u);
  // Static faces: the weight picks the nearest file.
  EXPECT_NE(a->face_data(BuiltinFont::SansVariable, FontWeight::Bold).data(),
            a->face_data(BuiltinFont::SansVariable, FontWeight::Normal).data());
}

TEST(ParagraphShaping, FallbackReachesTheScriptFace) {
  struct Case {
    const char* text;
    BuiltinFont want;
  } cases[] = {
      {"\xE6\x97\xA5\xE6\x9C\xAC", BuiltinFont::SimplifiedChinese},  // U+65E5 U+672C
      {"\xE3\x81\xB2", BuiltinFont::Japanese},                        // U+3072 hiragana
      {"\xED\x95\x9C", BuiltinFont::Korean},                          // U+D55C hangul
      {"\xE3\x84\x85", BuiltinFont::TraditionalChinese},              // U+3105 bopomofo
      {"\xE0\xA4\xA8\xE0\xA4\xAE", BuiltinFont::Devanagari},          // na ma
      {"\xD8\xB3\xD9\x84\xD8\xA7\xD9\x85", BuiltinFont::Arabic},      // salam
      {"\xD7\xA9\xD7\x9C\xD7\x95\xD7\x9D", BuiltinFont::Hebrew},      // shalom
      {"\xE0\xA6\x95", BuiltinFont::Bengali},
      {"\xE0\xA8\x95", BuiltinFont::Gurmukhi},
      {"\xE0\xAA\x95", BuiltinFont::Gujarati},
      {"\xF0\x9F\x98\x80", BuiltinFont::Emoji},  // U+1F600
      {"\xC2\xA9", BuiltinFont::Emoji},          // U+00A9, though Roboto has it
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    auto glyphs = shape_paragraph(shared_engine(), c.text, 16, BuiltinFont::SansRegular, FontWeight::Normal);
    ASSERT_FALSE(glyphs->empty());
    // Every glyph is checked, not just the first, so a text split between two faces fails. Glyph 0
    // is the font's missing-glyph shape, so the right face without the character fails too.
    for (const auto& g : *glyphs) {
      EXPECT_EQ(g.font, c.want);
      EXPECT_NE(g.glyph_id, 0u);
    }
  }
}

TEST(ParagraphShaping, SharedPunctuationTakesTheFaceOfItsRun) {
  // U+3002 and U+3001 belong to no one script and Roboto lacks them.
  const std::string stop = "\xE3\x80\x82", comma = "\xE3\x80\x81";
  const std::string kana = "\xE3\x81\x99", han = "\xE6\x97\xA5", hangul = "\xED\x95\x9C";
  struct Case {
    std::string text;
    // Offsets count UTF-8 bytes. Each kana, han, hangul and shared mark here takes three, so in
    // the row of two commas 3 is the second comma.
    std::size_t at;  // byte offset of the shared character
    BuiltinFont want;
  } cases[] = {
      {kana + stop + han, kana.size(), BuiltinFont::Japanese},             // the run before decides
      {han + comma + kana, han.size(), BuiltinFont::SimplifiedChinese},
      {hangul + stop, hangul.size(), BuiltinFont::Korean},
      {"ab" + comma + kana, 2, BuiltinFont::Japanese},                     // else the run after
      {comma + comma + han, 3, BuiltinFont::SimplifiedChinese},            // a row follows one face
      {"ok" + stop, 2, BuiltinFont::Japanese},                             // else a carried face
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    auto glyphs = shape_paragraph(shared_engine(), c.text, 16, BuiltinFont::SansRegular, FontWeight::Normal);
    // Without this flag a wrong offset, or a mark merged into another glyph's cluster, would match
    // nothing and the case would pass unchecked.
    bool seen = false;
    for (const auto& g : *glyphs) {
      EXPECT_NE(g.glyph_id, 0u) << "offset " << g.text_offset;
      if (g.text_offset != c.at) continue;
      seen = true;
      EXPECT_EQ(g.font, c.want);
    }
    EXPECT_TRUE(seen);
  }
  // Letters around it keep their own faces.
  auto runs = split_face_runs(shared_engine(), "ab" + stop + "cd", BuiltinFont::SansRegular);
  // The runs are "ab", the full stop and "cd". The mark's borrowed face must not spread to the
  // Latin letters after it.
  ASSERT_EQ(runs.size(), 3u);
  EXPECT_EQ(runs[0].font, BuiltinFont::SansRegular);
  EXPECT_EQ(runs[2].font, BuiltinFont::SansRegular);
}

TEST(ParagraphShaping, AJapaneseSentenceDrawsItsPunctuationAsTheKanaFaceDoes) {
  // "kyou wa, hare desu." with U+3001 and U+3002, in the sans face.
  const std::string sentence =
      "\xE3\x81\x8D\xE3\x82\x87\xE3\x81\x86\xE3\x81\xAF\xE3\x80\x81"
      "\xE3\x81\xAF\xE3\x82\x8C\xE3\x81\xA7\xE3\x81\x99\xE3\x80\x82";
  auto& engine = shared_engine();
  const auto fallback = shape_paragraph(engine, sentence, 24, BuiltinFont::SansRegular, FontWeight::Normal);
  // The reference: the same sentence shaped wholly in the Japanese face, with no fallback
  // involved.
  const auto with_face = shape_run_single_face(engine, BuiltinFont::Japanese, FontWeight::Normal, 24, sentence, 0);
  ASSERT_EQ(fallback->size(), with_face.size());
  // Draws one glyph with all other key fields left at their defaults. 96 quarter pixels are 24 px,
  // the size both shapings used.
  const auto raster = [&](BuiltinFont font, std::uint32_t glyph) {
    VantrelGlyphRasterKey key;
    key.glyph_id = glyph;
    key.size_quarter_px = 96;
    key.font = font;
    return glyph_rasterize(engine, key);
  };
  // The sans face's missing-glyph shape, kept so that the loop can tell a real drawing from a
  // placeholder.
  const auto missing = raster(BuiltinFont::SansRegular, 0);
  for (std::size_t i = 0; i < with_face.size(); ++i) {
    SCOPED_TRACE(i);
    const ShapedGlyph& got = (*fallback)[i];
    const auto drawn = raster(got.font, got.glyph_id);
    const auto want = raster(BuiltinFont::Japanese, with_face[i].glyph_id);
    // Size and placement are compared as well as pixels, since an equal bitmap at another offset
    // would still put the mark in the wrong place.
    EXPECT_EQ(std::tie(drawn->width, drawn->height, drawn->left, drawn->top),
              std::tie(want->width, want->height, want->left, want->top));
    // Both masks are dereferenced below, so a null one has to end the test here.
    ASSERT_TRUE(drawn->mask && want->mask);
    EXPECT_EQ(*drawn->mask, *want->mask);
    EXPECT_FALSE(missing->mask && *drawn->mask == *missing->mask);
    EXPECT_FLOAT_EQ(got.advance, with_face[i].advance);
  }
}

TEST(ParagraphShaping, ClustersKeepSelectorsAndJoinersTogether) {
  // a + VS16: one cluster, so one face for both code points.
  auto runs = split_face_runs(shared_engine(), "x a\xEF\xB8\x8F", BuiltinFont::SansRegular);
  ASSERT_FALSE(runs.empty());
  // "x a" is 3 bytes and the selector 3 more, so an end of 6 means the last run includes the
  // selector.
  EXPECT_EQ(runs.back().end, 6u);
  // man ZWJ woman: one emoji cluster.
  const std::string family = "\xF0\x9F\x91\xA8\xE2\x80\x8D\xF0\x9F\x91\xA9";
  runs = split_face_runs(shared_engine(), "ab" + family, BuiltinFont::SansRegular);
  ASSERT_EQ(runs.size(), 2u);
  EXPECT_EQ(runs[1].font, BuiltinFont::Emoji);
  EXPECT_EQ(runs[1].start, 2u);
  // The family is 4 + 3 + 4 = 11 bytes, so the run covers bytes 2 to 13. Breaking at the joiner
  // would give more than two runs or end this one early.
  EXPECT_EQ(runs[1].end, 2 + family.size());
}

TEST(ParagraphShaping, CacheSharesResultsAndSkipsEmptyParagraphs) {
  auto& engine = shared_engine();
  auto first = shape_paragraph(engine, "cache me", 14, BuiltinFont::SansRegular, FontWeight::Normal);
  auto again = shape_paragraph(engine, "cache me", 14, BuiltinFont::SansRegular, FontWeight::Normal);
  // The same pointer, not merely equal glyphs: the second call returned the stored result.
  EXPECT_EQ(first.get(), again.get());
  auto other_size = shape_paragraph(engine, "cache me", 15, BuiltinFont::SansRegular, FontWeight::Normal);
  EXPECT_NE(first.get(), other_size.get());
  auto e1 = shape_paragraph(engine, "", 14, BuiltinFont::SansRegular, FontWeight::Normal);
  auto e2 = shape_paragraph(engine, "", 14, BuiltinFont::SansRegular, FontWeight::Normal);
  EXPECT_TRUE(e1->empty());
  // Both results are still held, so their addresses cannot coincide by reuse; different pointers
  // mean that the empty paragraph was shaped anew and not served from the cache.
  EXPECT_NE(e1.get(), e2.get());
}

TEST(ParagraphShaping, CacheIsBoundedByEntriesAndBytes) {
  // A private engine starts with an empty cache. Paragraphs left in the shared one by other tests
  // would upset the counts below.
  auto engine = font_registry_load_builtin();
  const auto shape = [&](const std::string& text) {
    return shape_paragraph(*engine, text, 14, BuiltinFont::SansRegular, FontWeight::Normal);
  };
  // 128 entries at most: the 129th paragraph pushes the first out.
  auto first = shape("paragraph 0");
  for (int i = 1; i < 128; ++i) shape("paragraph " + std::to_string(i));
  EXPECT_EQ(shape("paragraph 0").get(), first.get());  // a hit moves it to the front
  // Paragraphs 128 to 255 are 128 new entries, enough to fill every slot and push out even the
  // freshly used paragraph 0.
  for (int i = 128; i < 256; ++i) shape("paragraph " + std::to_string(i));
  EXPECT_NE(shape("paragraph 0").get(), first.get());

  // 300,000 glyphs estimate 300,000 + 32 x 300,000 bytes, beyond 8 MiB:
  // shaped every time, never kept.
  const std::string huge(300000, 'a');
  auto big = shape(huge);
  EXPECT_EQ(big->size(), huge.size());
  EXPECT_NE(shape(huge).get(), big.get());
}

}  // namespace
}  // namespace qim::vantrel_glyph
