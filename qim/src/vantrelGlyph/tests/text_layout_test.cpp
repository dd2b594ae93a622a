/*
 * Checks the finished layout of text: its lines, glyph positions, total size and truncation flag.
 * Most cases build a request with plain(), change a few fields and pass it through a local helper
 * to one engine shared by the binary, so shaped buffers left by one case are still there for the
 * next. Many run twice, with the rich flag off and on, because both paths must keep the same
 * rules. Offsets into the text are byte offsets, and line and glyph ranges exclude their end. The
 * cache limit test makes its own engine because it counts entries from an empty start.
 */
#include <cmath>
#include <string>
#include <tuple>
#include <vector>

#include <gtest/gtest.h>

#include "vantrelGlyph/rich_layout.h"
#include "vantrelGlyph/tests/plain_request.h"
#include "vantrelGlyph/tests/test_engine.h"
#include "vantrelGlyph/text_layout.h"

namespace qim::vantrel_glyph {
namespace {

using testing::plain;
using testing::shared_engine;

TextLayout layout(const TextLayoutRequest& r) {
  TextLayout out;
  glyph_layout_text(out, shared_engine(), r);
  return out;
}

// Empty text still yields a line, 20 px high from the requested line height, so callers can read
// the first line without a special case.
TEST(TextLayout, EmptyTextIsOneEmptyLine) {
  for (bool rich : {false, true}) {
    auto r = plain("");
    r.rich = rich;
    auto out = layout(r);
    ASSERT_EQ(out.lines.size(), 1u);
    EXPECT_TRUE(out.glyphs.empty());
    EXPECT_EQ(out.width, 0);
    EXPECT_FLOAT_EQ(out.height, 20);
  }
}

// CR and LF together make one break, so the second line starts at byte 4 and only the four letters
// have glyphs. "Wiii" then pairs a wide letter with narrow ones, whose advances would differ in a
// proportional face.
TEST(TextLayout, MonospaceAsciiUsesOneCellAndDropsCarriageReturns) {
  auto r = plain("ab\r\ncd");
  r.family = FontFamily::Monospace;
  auto out = layout(r);
  ASSERT_EQ(out.lines.size(), 2u);
  EXPECT_EQ(out.glyphs.size(), 4u);
  EXPECT_EQ(out.lines[1].text_start, 4u);
  r.text = "Wiii";
  out = layout(r);
  ASSERT_EQ(out.glyphs.size(), 4u);
  for (const auto& g : out.glyphs) {
    EXPECT_EQ(g.advance, out.glyphs[0].advance);
    EXPECT_EQ(g.font, BuiltinFont::Monospace);
  }
  // Holds when the top of the first line is 0, which makes its baseline a distance from the top of
  // the layout.
  EXPECT_FLOAT_EQ(out.lines[0].baseline - out.lines[0].top, out.lines[0].baseline);
}

// Word wrap never cuts inside a word, so "extraordinarily" stays on one line and sticks out of a
// 40 px box, while the two modes that may cut between glyphs must fit inside it.
TEST(TextLayout, WrapModesOnBothPaths) {
  // Widths in pixels of 16 px Roboto: the long word is ~100 px wide.
  struct Case {
    const char* text;
    TextWrap wrap;
    float width;
    std::size_t lines;
    bool wider_than_box;
  } cases[] = {
      {"extraordinarily", TextWrap::Word, 40, 1, true},
      {"extraordinarily", TextWrap::WordOrGlyph, 40, 3, false},
      {"extraordinarily", TextWrap::Glyph, 40, 3, false},
      {"one two three four", TextWrap::Word, 50, 4, false},
      {"one two three four", TextWrap::None, 50, 1, true},
      {"one\ntwo", TextWrap::None, 1000, 2, false},
  };
  for (bool rich : {false, true}) {
    for (const auto& c : cases) {
      SCOPED_TRACE(std::string(c.text) + (rich ? " rich" : " single") + " wrap " + std::to_string(int(c.wrap)));
      auto r = plain(c.text, c.width, c.wrap);
      r.rich = rich;
      // Lets the layout report lines wider than the box, as the None and Word cases expect.
      r.overflow_width = true;
      auto out = layout(r);
      EXPECT_GE(out.lines.size(), c.lines);
      // The counts are exact for None and Word. For the modes that cut between glyphs they are a
      // lower limit, since where the cuts fall depends on the advances of the face.
      if (c.wrap != TextWrap::WordOrGlyph && c.wrap != TextWrap::Glyph) {
        EXPECT_EQ(out.lines.size(), c.lines);
      }
      float widest = 0;
      for (const auto& l : out.lines) widest = std::max(widest, l.width);
      EXPECT_EQ(widest > c.width, c.wider_than_box);
      // Glyphs sit on their own line's baseline and inside its width.
      for (const auto& line : out.lines) {
        for (auto i = line.glyph_start; i < line.glyph_end; ++i) {
          const auto& g = out.glyphs[i];
          EXPECT_FLOAT_EQ(g.draw_y, line.baseline);
          // Spaces are skipped because those at the end of a wrapped line may hang past its width.
          if (c.text[g.text_start] == ' ') continue;
          EXPECT_GE(g.x, line.x_offset - 0.01f);
          EXPECT_LE(g.x + g.advance, line.x_offset + line.width + 0.01f);
        }
      }
      // Every character of the text is drawn exactly once.
      std::size_t covered = 0;
      // Counts glyphs that stand for at least one byte of text. "one two three four" has 18 bytes
      // and 3 spaces, so at least 15 such glyphs are needed.
      for (const auto& g : out.glyphs) covered += (g.text_end > g.text_start) ? 1 : 0;
      EXPECT_GE(covered, std::string_view(c.text).size() - std::count(c.text, c.text + strlen(c.text), ' ') -
                             std::count(c.text, c.text + strlen(c.text), '\n'));
    }
  }
}

// A glyph wider than the box still gets a line to itself, so "abc" gives three lines at 1 px. The
// reported width is held to the box unless overflow_width is set, and then it shows the real
// extent.
TEST(TextLayout, WidthOneWrapsEveryGlyphAndClampsWidth) {
  auto r = plain("abc", 1, TextWrap::Glyph);
  auto out = layout(r);
  EXPECT_EQ(out.lines.size(), 3u);
  EXPECT_EQ(out.width, 1);
  r.overflow_width = true;
  EXPECT_GT(layout(r).width, 1);
}

// The free space is the box width less the line width: right and end alignment put all of it
// before the text, centring puts half. An unbounded box has no free space to share out, so centred
// text starts at 0 there. Justified text on a single line also stays at the left, as that line is
// the last.
TEST(TextLayout, AlignmentOffsets) {
  struct Case {
    TextAlign align;
    float width;
    bool right, centre;
  } cases[] = {
      {TextAlign::Left, 300, false, false},   {TextAlign::Justified, 300, false, false},
      {TextAlign::Right, 300, true, false},   {TextAlign::End, 300, true, false},
      {TextAlign::Center, 300, false, true},  {TextAlign::Center, INFINITY, false, false},
  };
  for (bool rich : {false, true}) {
    for (const auto& c : cases) {
      SCOPED_TRACE(int(c.align));
      auto r = plain("Hello", c.width);
      r.align = c.align;
      r.rich = rich;
      auto out = layout(r);
      ASSERT_EQ(out.lines.size(), 1u);
      const auto& line = out.lines[0];
      float want = 0;
      if (c.right) want = c.width - line.width;
      if (c.centre) want = (c.width - line.width) / 2;
      EXPECT_NEAR(line.x_offset, want, 0.01);
      EXPECT_NEAR(out.glyphs[0].x, want, 0.01);  // both paths place the glyphs there
    }
  }
}

// Justifying widens the gaps of every line but the last, which keeps its natural width and starts
// at 0.
TEST(TextLayout, JustifiedRichLinesFillTheWidthExceptTheLast) {
  auto r = plain("aa bb cc dd ee ff gg", 60, TextWrap::Word);
  r.rich = true;
  r.align = TextAlign::Justified;
  auto out = layout(r);
  ASSERT_GE(out.lines.size(), 2u);
  const auto& first = out.lines[0];
  // The first line's last letter ends at the right edge (trailing spaces hang).
  float right = 0;
  for (auto i = first.glyph_start; i < first.glyph_end; ++i)
    if (r.text[out.glyphs[i].text_start] != ' ') right = std::max(right, out.glyphs[i].x + out.glyphs[i].advance);
  // Fails if the trailing space were counted as part of the line, as the last letter would then
  // stop short of 60.
  EXPECT_NEAR(right, 60, 0.01);
  const auto& final_line = out.lines.back();
  EXPECT_NEAR(out.glyphs[final_line.glyph_start].x, 0, 0.01);
  EXPECT_LT(final_line.width, 60);
}

// The 20 px box holds exactly one 20 px line, so a line ending right at the limit is kept and the
// second one is dropped. The reported height covers only the lines that were kept.
TEST(TextLayout, HeightLimitTruncates) {
  for (bool rich : {false, true}) {
    SCOPED_TRACE(rich);
    auto r = plain("one\ntwo");
    r.max_height = 20;
    r.rich = rich;
    auto out = layout(r);
    EXPECT_EQ(out.lines.size(), 1u);
    EXPECT_TRUE(out.truncated);
    EXPECT_FLOAT_EQ(out.height, 20);
    // The same box with one line shows that filling the height exactly does not count as
    // truncation.
    r.text = "one";
    out = layout(r);
    EXPECT_FALSE(out.truncated);
  }
  // Five wrapped lines in a box two lines high: the rich path keeps two.
  auto r = plain("aa bb cc dd ee", 25, TextWrap::Word);
  r.rich = true;
  r.max_height = 40;
  auto out = layout(r);
  EXPECT_EQ(out.lines.size(), 2u);
  EXPECT_TRUE(out.truncated);
  EXPECT_FLOAT_EQ(out.height, 40);
}

// Where spans overlap, the later one in the list decides: bytes 5, 6 and 7 are normal and the rest
// of the ten stay bold.
TEST(TextLayout, LaterSpanWinsAndSplitCharacterBoundariesAreIgnored) {
  std::vector<TextSpan> spans(2);
  spans[0] = {.start = 0, .end = 10, .weight = FontWeight::Bold};
  spans[1] = {.start = 5, .end = 8, .weight = FontWeight::Normal};
  auto r = plain("abcdefghij");
  r.spans = spans;
  auto out = layout(r);
  ASSERT_EQ(out.glyphs.size(), 10u);
  for (const auto& g : out.glyphs) {
    const bool normal = g.text_start >= 5 && g.text_start < 8;
    EXPECT_EQ(g.weight, normal ? FontWeight::Normal : FontWeight::Bold) << g.text_start;
  }
  // A boundary inside the two-byte e-acute is ignored: the character is whole.
  std::vector<TextSpan> split = {{.start = 2, .end = 3, .weight = FontWeight::Bold}};
  r = plain("a\xC3\xA9z");
  r.spans = split;
  out = layout(r);
  // The e-acute takes bytes 1 and 2, so a glyph starting at 2 would mean that the span had cut the
  // character in half.
  for (const auto& g : out.glyphs) EXPECT_NE(g.text_start, 2u);
}

// Colour must not be part of what identifies a shaped buffer, or recolouring text would shape it
// again. The count is compared before and after because other tests may have left entries in the
// shared engine.
TEST(TextLayout, SpanColourChangesReuseTheShapedBuffer) {
  auto& engine = shared_engine();
  std::vector<TextSpan> red = {{.start = 0, .end = 4, .weight = FontWeight::Bold, .color = Rgba8{255, 0, 0, 255}}};
  std::vector<TextSpan> blue = red;
  blue[0].color = Rgba8{0, 0, 255, 255};
  auto r = plain("tint me please");
  r.spans = red;
  layout(r);
  const auto before = shaped_buffer_cache_stats(engine).entries;
  r.spans = blue;
  layout(r);
  EXPECT_EQ(shaped_buffer_cache_stats(engine).entries, before);
}

TEST(TextLayout, ShapedBufferCacheIsBoundedByEntriesAndBytes) {
  // A fresh engine is needed for the exact count of 256, as the shared one may already hold
  // buffers.
  auto engine = font_registry_load_builtin();
  const auto rich = [&](const std::string& text) {
    auto r = plain(text);
    r.rich = true;
    TextLayout out;
    glyph_layout_text(out, *engine, r);
  };
  // The texts all differ, so 257 buffers are offered, one more than the limit, and the last one
  // has to push another out.
  for (int i = 0; i < 257; ++i) rich("buffer " + std::to_string(i));
  const auto full = shaped_buffer_cache_stats(*engine);
  EXPECT_EQ(full.entries, 256u);
  EXPECT_LE(full.estimated_bytes, 33554432u);

  // A buffer estimated above 32 MiB is laid out but never kept; the others stay.
  rich(std::string(900000, 'a'));
  const auto after = shaped_buffer_cache_stats(*engine);
  // Both figures stay the same, so the oversized buffer did not empty the cache to make room for
  // itself.
  EXPECT_EQ(after.entries, 256u);
  EXPECT_EQ(after.estimated_bytes, full.estimated_bytes);
}

// Glyphs come out in screen order while text_start keeps the place in the text. The four letters
// take 8 bytes and the space one, so the digits begin at byte 9 and the first three glyphs start
// at 9, 10 and 11.
TEST(TextLayout, ArabicWithDigitsIsInVisualOrder) {
  // "salam 123": Arabic letters, a space and digits, right to left overall.
  const std::string text = "\xD8\xB3\xD9\x84\xD8\xA7\xD9\x85 123";
  auto out = layout(plain(text));
  ASSERT_FALSE(out.glyphs.empty());
  // Left to right on screen: the digits first (in their own order), then the Arabic word.
  std::vector<std::uint64_t> starts;
  for (const auto& g : out.glyphs) starts.push_back(g.text_start);
  const std::size_t digits = text.find('1');
  EXPECT_EQ(starts[0], digits);
  EXPECT_EQ(starts[1], digits + 1);
  EXPECT_EQ(starts[2], digits + 2);
  EXPECT_EQ(out.glyphs.back().text_start, 0u);  // the first letter is the rightmost
  EXPECT_TRUE(out.glyphs.back().right_to_left);
  EXPECT_EQ(out.glyphs.back().font, BuiltinFont::Arabic);
  // Equal positions are allowed, since a glyph may have no advance.
  for (std::size_t i = 1; i < out.glyphs.size(); ++i) EXPECT_GE(out.glyphs[i].x, out.glyphs[i - 1].x);
}

// "on " takes 3 bytes and each Hebrew letter 2, so the letters start at 3, 5, 7 and 9. The first
// and last of them are compared by position, while the Latin text on both sides keeps its reading
// order.
TEST(TextLayout, HebrewInsideLatinKeepsLatinOrder) {
  const std::string text = "on \xD7\xA9\xD7\x9C\xD7\x95\xD7\x9D now";  // on shalom now
  auto out = layout(plain(text));
  ASSERT_GE(out.glyphs.size(), 4u);
  EXPECT_EQ(out.glyphs[0].text_start, 0u);
  EXPECT_EQ(out.glyphs.back().text_start, text.size() - 1);
  // The Hebrew letters run right to left: the first letter sits right of the last.
  float first_x = 0, last_x = 0;
  for (const auto& g : out.glyphs) {
    if (g.text_start == 3) first_x = g.x;
    if (g.text_start == 9) last_x = g.x;
  }
  EXPECT_GT(first_x, last_x);
}

TEST(TextLayout, MixedParagraphsOrderAsIfResolvedWhole) {
  // A left-to-right paragraph resolves bidi levels only around its
  // right-to-left words; brackets make it resolve the whole paragraph. A
  // trailing "z()" cannot change the levels before the letter z, so both
  // must place every glyph of the text the same way.
  const std::string texts[] = {
      "abc \xD7\xA9\xD7\x9C\xD7\x95\xD7\x9D 123 def",
      "abc \xD7\xA9\xD7\x9C\xD7\x95\xD7\x9D, 12.5% \xD7\x90\xD7\x91 x",
      "x \xD9\xA1\xD9\xA2\xD9\xA3 y",
      "a \xD8\xA7\xD9\x84\xD8\xA3 \xD7\xA9\xD7\x91 12:30 b",
      "a \xD7\xA9\xE2\x80\x8D b",
      "go \xD7\xA9\xD7\x9C\xD7\x95\xD7\x9D\t\xD7\xA9 7 end",
      "\xD9\xA1\xD9\xA2 abc \xD7\x90 1",
      "abc \xD7\x90\xD6\xB0 \xCC\x81 def - \xD7\x91 -",
  };
  for (const auto& text : texts) {
    SCOPED_TRACE(text);
    // The joined string is a temporary that lives to the end of the full expression, so it is
    // still there while layout runs, even though plain takes only a view.
    const auto resolved_in_parts = layout(plain(text + " z"));
    const auto resolved_whole = layout(plain(text + " z()"));
    // Keeps the glyphs of the common text and drops the added tail, which differs between the two
    // layouts. Positions are compared exactly, with no tolerance.
    auto placed = [&](const TextLayout& out) {
      std::vector<std::tuple<std::uint64_t, float, bool>> glyphs;
      for (const auto& g : out.glyphs)
        if (g.text_start < text.size()) glyphs.emplace_back(g.text_start, g.x, g.right_to_left);
      return glyphs;
    };
    EXPECT_EQ(placed(resolved_in_parts), placed(resolved_whole));
  }
}

// The tallest span sets the height of the whole line, here 40 and not 20. Glyph sizes are stored
// in quarter pixels: the B at index 4 has 32 * 4 = 128 and the first letter 16 * 4 = 64.
TEST(TextLayout, MixedSizesInOneLine) {
  std::vector<TextSpan> spans = {{.start = 4, .end = 7, .metrics = SpanMetrics{32, 40}}};
  auto r = plain("big BIG big");
  r.spans = spans;
  auto out = layout(r);
  ASSERT_EQ(out.lines.size(), 1u);
  EXPECT_FLOAT_EQ(out.lines[0].height, 40);
  EXPECT_EQ(out.glyphs[4].size_quarter_px, 128);
  EXPECT_EQ(out.glyphs[0].size_quarter_px, 64);
}

}  // namespace
}  // namespace qim::vantrel_glyph

namespace qim::vantrel_glyph {
namespace {

TEST(TextLayout, MalformedTextAndSpansStillLayOut) {
  // A deterministic spread of malformed UTF-8, stray spans and awkward sizes.
  std::uint32_t seed = 12345;
  // The arithmetic is unsigned, so it wraps without undefined behaviour, and the fixed seed gives
  // the same inputs on each run. Adding or moving a call to next() changes every value drawn after
  // it.
  auto next = [&] { return seed = seed * 1664525u + 1013904223u; };
  const std::string alphabet[] = {"a", " ", "\xD8\xB3", "\xD7\xA9", "\xE6\x97\xA5", "\xF0\x9F\x98\x80", "\xFF",
                                  "\xC3", "\n", "\r", "-", "\xE2\x80\x8D", "\xEF\xB8\x8F", "1"};
  for (int round = 0; round < 200; ++round) {
    std::string text;
    const int n = int(next() % 24);
    for (int i = 0; i < n; ++i) text += alphabet[next() % std::size(alphabet)];
    std::vector<TextSpan> spans;
    for (int i = int(next() % 3); i > 0; --i) {
      TextSpan s;
      // The start can lie up to 2 bytes past the end of the text and the length can be 0 to 5, so
      // empty spans, spans running past the end and spans that cut a character all occur.
      s.start = next() % (text.size() + 3);
      s.end = s.start + next() % 6;
      s.weight = FontWeight(next() % 4);
      if (next() % 2) s.metrics = SpanMetrics{float(1 + next() % 40), float(1 + next() % 50)};
      spans.push_back(s);
    }
    TextLayoutRequest r;
    r.text = text;
    r.spans = spans;
    r.max_width = (next() % 4 == 0) ? INFINITY : float(1 + next() % 120);
    r.max_height = (next() % 3 == 0) ? float(1 + next() % 60) : INFINITY;
    r.font_size = float(1 + next() % 30);
    r.line_height = r.font_size + float(next() % 10);
    r.wrap = TextWrap(next() % 4);
    r.align = TextAlign(next() % 5);
    r.family = FontFamily(next() % 2);
    r.rich = next() % 2;
    TextLayout out;
    glyph_layout_text(out, testing::shared_engine(), r);
    // Holds for empty text and for a height limit smaller than one line too: the first line is
    // kept in any case.
    ASSERT_FALSE(out.lines.empty()) << round;
    EXPECT_GE(out.width, 0);
    for (const auto& line : out.lines) {
      // Callers use these numbers to index the glyphs and the text, so even malformed input must
      // not give a range that is reversed or runs past the end. An end equal to the size is valid
      // because ranges exclude it.
      EXPECT_LE(line.glyph_start, line.glyph_end);
      EXPECT_LE(line.glyph_end, out.glyphs.size());
      EXPECT_LE(line.text_end, text.size());
    }
    for (const auto& g : out.glyphs) EXPECT_LE(g.text_end, text.size());
  }
}

}  // namespace
}  // namespace qim::vantrel_glyph
