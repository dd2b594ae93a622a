#include "vantrelGlyph/shaped_pieces.h"

#include <string>
#include <tuple>
#include <vector>

#include <gtest/gtest.h>

#include "vantrelGlyph/glyph_engine.h"
#include "vantrelGlyph/paragraph_shaping.h"
#include "vantrelGlyph/shaping_count.h"

namespace qim::vantrel_glyph {
namespace {

TEST(ShapedPieces, WordsWithTheirSpacesAndLongPiecesCutBetweenClusters) {
  const std::string a63(63, 'a');
  struct Case {
    std::string text;
    std::size_t start, end;
    std::vector<std::size_t> ends;
  } cases[] = {
      {"", 0, 0, {}},
      {"one two  three", 0, 14, {4, 9, 14}},
      {"  lead", 0, 6, {6}},  // spaces opening a run go with its first word
      {"xx one two", 3, 10, {7, 10}},
      {std::string(100, 'a'), 0, 100, {64, 100}},
      {std::string(150, 'a'), 0, 150, {64, 128, 150}},
      // An e with a combining acute from byte 63 to 66: the cut keeps them together.
      {a63 + "e\xCC\x81" + std::string(10, 'b'), 0, 76, {63, 76}},
      // A two-byte letter across byte 64.
      {a63 + "\xC3\xA9" + std::string(10, 'b'), 0, 75, {63, 75}},
      {"ab" + std::string(70, ' ') + "cd", 0, 74, {64, 74}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(shaping_piece_ends(c.text, c.start, c.end), c.ends) << c.text;
  }
}

std::string long_paragraph() {
  std::string text;
  for (int i = 0; text.size() < 10000; ++i) text += "word" + std::to_string(i * 7919 % 1000) + " ";
  return text;
}

TEST(ShapedPieces, AnEditedParagraphReshapesOnlyTheEditedPieceAndMatchesAFreshShaping) {
  auto engine = font_registry_load_builtin();
  std::string text = long_paragraph();
  shape_paragraph(*engine, text, 14, BuiltinFont::SansRegular, FontWeight::Normal);
  // Typing at the end, then edits inside, which move every piece after them.
  const struct {
    std::size_t at, erase;
    const char* insert;
  } edits[] = {
      {SIZE_MAX, 0, "x"}, {SIZE_MAX, 0, "y"}, {SIZE_MAX, 0, " "}, {SIZE_MAX, 0, "z"},
      {5000, 0, "q"},     {5000, 1, ""},      {1, 1, "Q"},        {40, 3, "\xC3\xA9"}, {0, 1, "  "},
      // A word split and joined again, and an emoji that is a face run of
      // its own, in the middle: the pieces after them move by the edit.
      {6000, 0, " "},     {6000, 1, ""},      {7000, 0, "\xF0\x9F\x98\x80"}, {7000, 4, ""},
  };
  for (const auto& edit : edits) {
    const bool at_end = edit.at == SIZE_MAX;
    text.replace(at_end ? text.size() : edit.at, edit.erase, edit.insert);
    SCOPED_TRACE(std::to_string(edit.at) + " " + edit.insert);
    const std::uint64_t before = glyphs_shaped(), looked_up = shaping_pieces_looked_up();
    const auto edited = shape_paragraph(*engine, text, 14, BuiltinFont::SansRegular, FontWeight::Normal);
    if (at_end) EXPECT_LE(glyphs_shaped() - before, kMaxPieceBytes);
    // The pieces before and after the edit are the paragraph's before it,
    // wherever the edit is: only the few it touched are looked up.
    EXPECT_LE(shaping_pieces_looked_up() - looked_up, 3u);
    // The same glyphs as shaping the whole text on an engine that kept nothing.
    const auto fresh = shape_paragraph(*font_registry_load_builtin(), text, 14, BuiltinFont::SansRegular,
                                       FontWeight::Normal);
    ASSERT_EQ(edited->size(), fresh->size());
    for (std::size_t i = 0; i < fresh->size(); ++i) {
      const ShapedGlyph &e = (*edited)[i], &f = (*fresh)[i];
      ASSERT_EQ(std::tie(e.text_offset, e.glyph_id, e.advance, e.offset_x, e.offset_y, e.font),
                std::tie(f.text_offset, f.glyph_id, f.advance, f.offset_x, f.offset_y, f.font))
          << i;
    }
  }
}

}  // namespace
}  // namespace qim::vantrel_glyph
