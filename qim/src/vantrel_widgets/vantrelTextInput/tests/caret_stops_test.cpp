/*
 * Checks caret stops, caret geometry, hit testing and selection boxes against layouts built by
 * hand, with no font or shaping involved. layout_of turns short glyph and line tables into a
 * TextLayout, and the tests read pixel positions back from it. A stop is written as offset, x and
 * side. An offset between two clusters has two stops: side 0 at the end of what precedes it, side
 * 1 at the start of what follows.
 */
#include "vantrel_widgets/vantrelTextInput/caret_stops.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

namespace qim::vantrel_widgets::vantrel_text_input {
namespace {

using vantrel_glyph::GlyphPlacement;
using vantrel_glyph::TextLayout;
using vantrel_glyph::TextLine;

struct G {
  std::uint64_t start, end;
  float x;
  bool rtl = false;
};

// One glyph per entry, 10 px wide unless a ligature spans more bytes; lines
// give their byte ranges and glyph ranges, 20 px high each.
TextLayout layout_of(std::vector<G> glyphs, std::vector<std::array<std::uint64_t, 4>> lines) {
  TextLayout l;
  for (const auto& g : glyphs) {
    GlyphPlacement p;
    p.text_start = g.start;
    p.text_end = g.end;
    p.x = g.x;
    // The width grows with the byte count: a glyph over bytes 0 to 2 gets 20 px. A multi-byte
    // character therefore needs its advance set by hand afterwards, as the flag layouts do.
    p.advance = 10.0f * static_cast<float>(g.end - g.start);
    p.right_to_left = g.rtl;
    l.glyphs.push_back(p);
  }
  float top = 0.0f;
  for (const auto& r : lines) {
    TextLine line;
    line.text_start = r[0];
    line.text_end = r[1];
    line.glyph_start = r[2];
    line.glyph_end = r[3];
    line.top = top;
    line.height = 20.0f;
    top += 20.0f;
    l.lines.push_back(line);
  }
  return l;
}

TEST(CaretStops, LigatureSharesItsWidth) {
  // The first glyph covers "fi" and is 20 px wide, so the caret between the two letters falls
  // halfway, at x 10.
  const auto l = layout_of({{0, 2, 0}, {2, 3, 20}}, {{0, 3, 0, 2}});
  EXPECT_EQ(caret_stops(l, 0, "fix"),
            (std::vector<CaretStop>{{0, 0, 1}, {1, 10, 0}, {1, 10, 1}, {2, 20, 0}, {2, 20, 1}, {3, 30, 0}}));
}

TEST(CaretStops, GlyphReportedForPartOfAClusterCoversItWhole) {
  const std::string flag = "a\xF0\x9F\x87\xA9\xF0\x9F\x87\xAA";
  // The second glyph claims bytes 1 to 5, just half of the 8-byte flag. No stop may appear at 5:
  // the cluster runs to 9, so the stops go from x 10 straight to 30.
  auto l = layout_of({{0, 1, 0}, {1, 5, 10}}, {{0, 9, 0, 2}});
  l.glyphs[1].advance = 20.0f;
  EXPECT_EQ(caret_stops(l, 0, flag),
            (std::vector<CaretStop>{{0, 0, 1}, {1, 10, 0}, {1, 10, 1}, {9, 30, 0}}));
}

TEST(CaretStops, EmptyLineHasOneStop) {
  // Even without glyphs the line needs a place for the caret.
  const auto l = layout_of({}, {{0, 0, 0, 0}});
  EXPECT_EQ(caret_stops(l, 0, ""), (std::vector<CaretStop>{{0, 0, 1}}));
}

TEST(CaretStops, AffinityChoosesTheSideOfASoftWrap) {
  // "abcd" wrapped after "ab".
  const auto l = layout_of({{0, 1, 0}, {1, 2, 10}, {2, 3, 0}, {3, 4, 10}}, {{0, 2, 0, 2}, {2, 4, 2, 4}});
  const auto lower = caret_geometry(l, "abcd", 2, 1);
  ASSERT_TRUE(lower);
  EXPECT_EQ(lower->line, 1u);
  EXPECT_EQ(lower->x, 0.0f);
  const auto upper = caret_geometry(l, "abcd", 2, 0);
  ASSERT_TRUE(upper);
  EXPECT_EQ(upper->line, 0u);
  EXPECT_EQ(upper->x, 20.0f);
  // A layout without lines has no place for a caret, so the result is empty.
  EXPECT_FALSE(caret_geometry(TextLayout{}, "", 0, 1));
}

TEST(CaretStops, TheCaretTakesTheStopOfItsOffsetAndSideAmongTheWholeLines) {
  // The caret is placed from the glyphs around it alone; it must land where
  // the stops of the whole line put it: a ligature over two clusters, a flag
  // reported against part of its code points, and mixed directions.
  const std::string flag = "a\xF0\x9F\x87\xA9\xF0\x9F\x87\xAA";
  auto flag_layout = layout_of({{0, 1, 0}, {1, 5, 10}}, {{0, 9, 0, 2}});
  flag_layout.glyphs[1].advance = 20.0f;
  const struct {
    TextLayout layout;
    std::string text;
    std::vector<std::uint64_t> offsets;
  } cases[] = {
      {layout_of({{0, 2, 0}, {2, 3, 20}}, {{0, 3, 0, 2}}), "fix", {0, 1, 2, 3}},
      {flag_layout, flag, {0, 1, 9}},
      {layout_of({{0, 1, 0}, {1, 2, 10}, {3, 4, 20, true}, {2, 3, 30, true}, {4, 5, 40}, {5, 6, 50}}, {{0, 6, 0, 6}}),
       "abXYcd", {0, 1, 2, 3, 4, 5, 6}},
  };
  for (const auto& c : cases) {
    const auto stops = caret_stops(c.layout, 0, c.text);
    for (std::uint64_t p : c.offsets) {
      for (std::uint8_t side : {0, 1}) {
        SCOPED_TRACE(c.text + " at " + std::to_string(p) + " side " + std::to_string(side));
        auto want = std::find_if(stops.begin(), stops.end(), [&](const CaretStop& s) { return s.offset == p && s.side == side; });
        // The offset at a line's edge has a stop on one side only, such as offset 0 with side 1.
        // Asking for the other side then falls back to whichever stop the offset has.
        if (want == stops.end()) {
          want = std::find_if(stops.begin(), stops.end(), [&](const CaretStop& s) { return s.offset == p; });
        }
        ASSERT_NE(want, stops.end());
        const auto at = caret_geometry(c.layout, c.text, p, side);
        ASSERT_TRUE(at);
        EXPECT_EQ(at->x, want->x);
      }
    }
  }
}

TEST(CaretStops, HitTestPicksTheNearestStop) {
  const auto l = layout_of({{0, 1, 0}, {1, 2, 10}, {2, 3, 0}, {3, 4, 10}}, {{0, 2, 0, 2}, {2, 4, 2, 4}});
  // The last case lies to the right of and below both lines: y 99 resolves to the last line and x
  // 50 to its final stop, offset 4.
  struct Case {
    float x, y;
    std::uint64_t offset;
    std::uint8_t side;
  } cases[] = {
      {3, 5, 0, 1}, {12, 5, 1, 1},  // the leading stop wins a tie at 10
      {19, 5, 2, 0}, {14, 25, 3, 1}, {50, 99, 4, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.x + c.y);
    const auto hit = hit_test_layout(l, "abcd", c.x, c.y);
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->offset, c.offset);
    EXPECT_EQ(hit->side, c.side);
  }
}

TEST(CaretStops, MixedDirectionSelectionSplitsIntoRuns) {
  // "ab" then right-to-left "XY" (shown as Y X) then "cd".
  const auto l = layout_of({{0, 1, 0}, {1, 2, 10}, {3, 4, 20, true}, {2, 3, 30, true}, {4, 5, 40}, {5, 6, 50}},
                           {{0, 6, 0, 6}});
  // Bytes 1 to 3 are b at x 10 and X at x 30. Y at x 20 lies between them unselected, hence two
  // boxes of 10 px each.
  const auto split = selection_boxes(l, "abXYcd", 1, 3);  // b and X are not neighbours on screen
  ASSERT_EQ(split.size(), 2u);
  EXPECT_EQ(split[0].x, 10.0f);
  EXPECT_EQ(split[0].width, 10.0f);
  EXPECT_EQ(split[1].x, 30.0f);
  EXPECT_EQ(split[1].width, 10.0f);

  // With Y and c selected too the gap is filled, and four adjacent glyphs merge into one box from
  // x 10 to 50.
  const auto whole = selection_boxes(l, "abXYcd", 1, 5);
  ASSERT_EQ(whole.size(), 1u);
  EXPECT_EQ(whole[0].x, 10.0f);
  EXPECT_EQ(whole[0].width, 40.0f);
}

}  // namespace
}  // namespace qim::vantrel_widgets::vantrel_text_input
