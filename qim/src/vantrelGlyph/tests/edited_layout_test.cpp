// A text laid out again after an edit, on an engine that laid out the text
// before it, comes out as the edited text laid out on an engine that kept
// nothing: the same glyphs at the same places, in the same lines.

#include <string>
#include <tuple>
#include <vector>

#include <gtest/gtest.h>

#include "vantrelGlyph/glyph_engine.h"
#include "vantrelGlyph/tests/plain_request.h"
#include "vantrelGlyph/text_layout.h"

namespace qim::vantrel_glyph {
namespace {

using testing::plain;

void expect_same_layout(const TextLayout& edited, const TextLayout& fresh) {
  ASSERT_EQ(edited.glyphs.size(), fresh.glyphs.size());
  for (std::size_t i = 0; i < fresh.glyphs.size(); ++i) {
    const GlyphPlacement &e = edited.glyphs[i], &f = fresh.glyphs[i];
    ASSERT_EQ(std::tie(e.text_start, e.text_end, e.x, e.draw_x, e.draw_y, e.advance, e.glyph_id, e.size_quarter_px),
              std::tie(f.text_start, f.text_end, f.x, f.draw_x, f.draw_y, f.advance, f.glyph_id, f.size_quarter_px))
        << "glyph " << i;
    ASSERT_EQ(std::tuple(e.font, e.right_to_left, e.family, e.weight, e.style),
              std::tuple(f.font, f.right_to_left, f.family, f.weight, f.style))
        << "glyph " << i;
  }
  ASSERT_EQ(edited.lines.size(), fresh.lines.size());
  for (std::size_t i = 0; i < fresh.lines.size(); ++i) {
    const TextLine &e = edited.lines[i], &f = fresh.lines[i];
    EXPECT_EQ(std::tie(e.glyph_start, e.glyph_end, e.text_start, e.text_end, e.x_offset, e.baseline, e.top, e.height,
                       e.width),
              std::tie(f.glyph_start, f.glyph_end, f.text_start, f.text_end, f.x_offset, f.baseline, f.top, f.height,
                       f.width))
        << "line " << i;
  }
  EXPECT_EQ(std::tie(edited.width, edited.height, edited.truncated), std::tie(fresh.width, fresh.height, fresh.truncated));
}

std::string repeat(std::string_view piece, std::size_t bytes) {
  std::string text;
  while (text.size() < bytes) text += piece;
  return text;
}

TEST(EditedLayout, AnEditAnywhereLaysOutAsTheEditedTextFromNothing) {
  // Edits fall on character boundaries: each text repeats a unit of known length.
  const std::string word_unit = "weekly planning notes ";  // 22 bytes
  const std::string mark_unit = "cafe\xCC\x81 a\xCC\x8A\xCC\xA3 ";  // 13 bytes
  const std::string hindi_unit = "\xE0\xA4\xA8\xE0\xA4\xAE\xE0\xA4\xB8\xE0\xA5\x8D\xE0\xA4\xA4\xE0\xA5\x87 ";  // 19
  const std::string mixed_unit = "plan \xE0\xA4\x95\xE0\xA5\x8D\xE0\xA4\xB7 \xF0\x9F\x98\x80 ok ";  // 23 bytes
  const std::string words = repeat(word_unit, 6000);
  const std::string unbroken = repeat("abcdefghij", 3000);  // one word, cut into pieces of the longest length
  const std::string marks = repeat(mark_unit, 13 * 200);
  const std::string hindi = repeat(hindi_unit, 19 * 200);
  const std::string mixed = repeat(mixed_unit, 23 * 150);
  const std::string hebrew = repeat("\xD7\xA9\xD7\x9C\xD7\x95\xD7\x9D 12 ", 12 * 300);
  const std::string lines = repeat("first line\nsecond one\r\n", 23 * 200);
  const std::size_t mid = 22 * 136;  // a word's start in the middle of `words`
  const struct Case {
    const char* name;
    const std::string& text;
    std::size_t at, erase;
    std::string insert;
    TextWrap wrap = TextWrap::None;
  } cases[] = {
      {"typed at the start", words, 0, 0, "x"},
      {"typed in the middle", words, mid + 1, 0, "x"},
      {"typed at the end", words, words.size(), 0, "x"},
      {"deleted at the start", words, 0, 1, ""},
      {"deleted in the middle", words, mid + 1, 1, ""},
      {"deleted at the end", words, words.size() - 1, 1, ""},
      {"space splitting a word", words, mid + 3, 0, " "},
      {"space joining two words", words, mid + 6, 1, ""},
      {"typed into a long word", unbroken, 1505, 0, "z"},
      {"deleted from a long word", unbroken, 1505, 3, ""},
      {"mark put on a letter", words, mid + 1, 0, "\xCC\x81"},
      {"cluster replaced by a letter", marks, 13 * 100 + 3, 3, "q"},
      {"typed between a letter and its mark", marks, 13 * 100 + 4, 0, "b"},
      {"Hindi letter typed in Hindi", hindi, 19 * 100 + 3, 0, "\xE0\xA4\x95"},
      {"virama deleted in Hindi", hindi, 19 * 100 + 9, 3, ""},
      {"Hindi typed among Latin words", words, mid + 1, 0, "\xE0\xA4\x95\xE0\xA5\x8D\xE0\xA4\xB7"},
      {"Latin typed among faces", mixed, 23 * 75 + 2, 0, "y"},
      {"emoji deleted among faces", mixed, 23 * 75 + 15, 4, ""},
      {"Hebrew letter typed in Hebrew", hebrew, 12 * 150 + 2, 0, "\xD7\x90"},
      {"Hebrew typed among Latin words", words, mid + 1, 0, "\xD7\x90"},
      {"typed in a paragraph of several", lines, 23 * 100 + 3, 0, "x"},
      {"line break typed", words, mid + 1, 0, "\n"},
      {"typed in a wrapped text", words, mid + 1, 0, "x", TextWrap::WordOrGlyph},
      {"deleted in a wrapped text", words, mid + 1, 4, "", TextWrap::WordOrGlyph},
  };
  auto edited_engine = font_registry_load_builtin();
  float size = 13.0f;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A size of its own for each case, so that no case's text is at hand
    // for another's; and a fresh engine for the edited text alone.
    size += 0.25f;
    std::string after = c.text;
    after.replace(c.at, c.erase, c.insert);
    const float width = c.wrap == TextWrap::None ? INFINITY : 300.0f;
    auto request = plain(c.text, width, c.wrap);
    request.font_size = size;
    TextLayout edited, fresh;
    glyph_layout_text(edited, *edited_engine, request);
    request.text = after;
    glyph_layout_text(edited, *edited_engine, request);
    glyph_layout_text(fresh, *font_registry_load_builtin(), request);
    expect_same_layout(edited, fresh);
    // And edited back again.
    request.text = c.text;
    glyph_layout_text(edited, *edited_engine, request);
    glyph_layout_text(fresh, *font_registry_load_builtin(), request);
    expect_same_layout(edited, fresh);
  }
}

// A line that never wraps is placed as a wrapping one that never reaches its
// edge would place it.
TEST(EditedLayout, AnUnwrappedLineIsPlacedAsAWrappedOneThatFits) {
  const std::vector<std::string> texts = {
      "", "plan the week", "cafe\xCC\x81 a\xCC\x8A\xCC\xA3 done",
      "\xE0\xA4\xA8\xE0\xA4\xAE\xE0\xA4\xB8\xE0\xA5\x8D\xE0\xA4\xA4\xE0\xA5\x87 \xE0\xA4\x95\xE0\xA5\x8D\xE0\xA4\xB7",
      "a \xF0\x9F\x91\xA8\xE2\x80\x8D\xF0\x9F\x91\xA9 b", "two\nparagraphs\r\nand a third ",
      repeat("weekly planning notes ", 2000)};
  for (const std::string& text : texts) {
    SCOPED_TRACE(text.substr(0, 40));
    TextLayout unwrapped, wrapped;
    auto engine = font_registry_load_builtin();
    glyph_layout_text(unwrapped, *engine, plain(text));
    glyph_layout_text(wrapped, *engine, plain(text, 1.0e9f, TextWrap::WordOrGlyph));
    expect_same_layout(unwrapped, wrapped);
  }
}

}  // namespace
}  // namespace qim::vantrel_glyph
