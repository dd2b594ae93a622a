// Line breaks and cluster safety through both layout paths.

#include <cmath>
#include <string>

#include <gtest/gtest.h>

#include "vantrelGlyph/grapheme.h"
#include "vantrelGlyph/styled_spans.h"
#include "vantrelGlyph/tests/plain_request.h"
#include "vantrelGlyph/tests/test_engine.h"
#include "vantrelGlyph/text_layout.h"

namespace qim::vantrel_glyph {
namespace {

// Lays out with the shared engine and returns the result by value. By default the box is unbounded
// and nothing wraps, so only break characters in the text can start a new line.
TextLayout layout(std::string_view text, bool rich, float width = INFINITY, TextWrap wrap = TextWrap::None,
                  FontFamily family = FontFamily::Sans) {
  TextLayoutRequest r = testing::plain(text, width, wrap);
  r.rich = rich;
  r.family = family;
  TextLayout out;
  glyph_layout_text(out, testing::shared_engine(), r);
  return out;
}

// Offsets count bytes, not characters: in the LS case "ab" takes 2 bytes and the separator 3, so
// the second line starts at 5. CR followed by LF is one break, giving two lines with the second at
// 4. Two LFs are two breaks with an empty line between them, and a break at the end of the text
// still opens an empty last line.
TEST(TextBreaks, MandatoryBreaksEachEndOneLine) {
  struct Case {
    const char* name;
    std::string text;
    std::size_t lines;
    std::size_t second_line_start;
    std::size_t glyphs = 4;  // the break characters themselves draw nothing
  } cases[] = {
      {"LS", "ab\xE2\x80\xA8" "cd", 2, 5}, {"PS", "ab\xE2\x80\xA9" "cd", 2, 5}, {"VT", "ab\vcd", 2, 3},
      {"FF", "ab\fcd", 2, 3},             {"NEL", "ab\xC2\x85" "cd", 2, 4},      {"CR", "ab\rcd", 2, 3},
      {"CRLF", "ab\r\ncd", 2, 4},         {"LF LF", "ab\n\ncd", 3, 3},          {"end", "ab\n", 2, 3, 2},
  };
  for (FontFamily family : {FontFamily::Sans, FontFamily::Monospace}) {
    for (bool rich : {false, true}) {
      for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.name) + (rich ? " rich" : " single") + " family " + std::to_string(int(family)));
        const auto out = layout(c.text, rich, INFINITY, TextWrap::None, family);
        // Stops the case here when the count is wrong, since the next check reads the second line.
        ASSERT_EQ(out.lines.size(), c.lines);
        EXPECT_EQ(out.lines[1].text_start, c.second_line_start);
        EXPECT_EQ(out.glyphs.size(), c.glyphs);
      }
    }
  }
}

// Word wrap leaves a word wider than the box whole, so the text joined by U+00A0 stays on one line
// even at 1 px.
TEST(TextBreaks, NoBreakSpaceNeverBreaks) {
  for (bool rich : {false, true}) {
    for (float width : {1.0f, 12.0f}) {
      SCOPED_TRACE(std::to_string(rich) + " " + std::to_string(width));
      EXPECT_EQ(layout("ab\xC2\xA0" "cd", rich, width, TextWrap::Word).lines.size(), 1u);
      // The same letters with an ordinary space do break at these widths, which shows that the box
      // is narrow enough to force a break wherever one is allowed.
      EXPECT_EQ(layout("ab cd", rich, width, TextWrap::Word).lines.size(), 2u);
    }
  }
}

// Each string is one user-perceived character made of several code points. The widths start at 1
// px, so even glyph wrap has to let a cluster overflow the box instead of cutting it.
TEST(TextBreaks, ClustersNeverSplitAtAnyWidth) {
  const std::string clusters[] = {
      "\xF0\x9F\x91\x8D\xF0\x9F\x8F\xBD",  // thumbs up with a skin tone
      "\xF0\x9F\x87\xAB\xF0\x9F\x87\xB7",  // a flag
      "\xF0\x9F\x91\xA8\xE2\x80\x8D\xF0\x9F\x91\xA9\xE2\x80\x8D\xF0\x9F\x91\xA7\xE2\x80\x8D\xF0\x9F\x91\xA6",
      "\xE0\xA4\x95\xE0\xA5\x8D\xE0\xA4\xB7\xE0\xA4\xBF",  // a conjunct with its vowel sign
      "e\xCC\x81",
  };
  for (const auto& cluster : clusters) {
    for (bool rich : {false, true}) {
      for (TextWrap wrap : {TextWrap::Glyph, TextWrap::Word, TextWrap::WordOrGlyph}) {
        for (float width : {1.0f, 4.0f, 9.0f, 15.0f}) {
          SCOPED_TRACE(cluster + (rich ? " rich " : " single ") + std::to_string(int(wrap)) + " " +
                       std::to_string(width));
          EXPECT_EQ(layout(cluster, rich, width, wrap).lines.size(), 1u);
          // Beside other text, every line still starts on a cluster boundary.
          const std::string text = "ab" + cluster + cluster + "c";
          // Two copies side by side make a break between clusters possible, so the line count may
          // vary here and only the starting offsets are checked.
          const auto out = layout(text, rich, width, wrap);
          for (const auto& line : out.lines) EXPECT_TRUE(is_grapheme_boundary(text, line.text_start));
        }
      }
    }
  }
}

// The layout at size 1 is the reference: NaN, both infinities, negative sizes and zero must all
// give the same result as a span of 1 px.
TEST(TextBreaks, NonFiniteOrNegativeSpanSizesLayOutAtTheMinimum) {
  const std::string text = "size me";
  auto layout_with = [&](float size) {
    TextSpan span;
    span.start = 0;
    // The span covers the whole text, so the request's own 16 px size cannot contribute to the
    // measured width.
    span.end = text.size();
    span.metrics = SpanMetrics{size, size};
    TextLayoutRequest r;
    r.text = text;
    r.spans = {&span, 1};
    r.max_width = INFINITY;
    r.max_height = INFINITY;
    r.font_size = 16;
    r.line_height = 20;
    TextLayout out;
    glyph_layout_text(out, testing::shared_engine(), r);
    return out;
  };
  const TextLayout want = layout_with(1);
  // A zero reference width would let a layout that drew nothing pass the comparisons below.
  ASSERT_GT(want.width, 0);
  for (float size : {NAN, INFINITY, -INFINITY, -5.0f, 0.0f}) {
    SCOPED_TRACE(size);
    const TextLayout got = layout_with(size);
    EXPECT_EQ(got.width, want.width);
    ASSERT_EQ(got.glyphs.size(), want.glyphs.size());
    EXPECT_EQ(got.glyphs[0].size_quarter_px, want.glyphs[0].size_quarter_px);

    // The second half follows the same sizes through the conversion from styled runs, which has to
    // deliver 1 for both font size and line height before any layout takes place.
    const StyledRun run{.start = 0, .end = text.size(), .font_size = size, .line_height = size};
    const StyledParagraph p{.text = text, .font_size = 16, .line_height = 20, .runs = {&run, 1},
                            .box_width = 100, .box_height = 100, .scale = 1};
    const TextRequest request = text_spans_from_runs(p);
    ASSERT_EQ(request.spans.size(), 1u);
    EXPECT_EQ(request.spans[0].metrics->font_size, 1.0f);
    EXPECT_EQ(request.spans[0].metrics->line_height, 1.0f);
  }
}

}  // namespace
}  // namespace qim::vantrel_glyph
