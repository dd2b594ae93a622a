#include <gtest/gtest.h>

#include "vantrelGlyph/glyph_engine.h"
#include "vantrelGlyph/grapheme.h"
#include "vantrelGlyph/shaped_pieces.h"
#include "vantrelGlyph/shaping_count.h"
#include "vantrelGlyph/text_layout.h"
#include "vantrelGlyph/text_measure.h"
#include "vantrel_icon/icon_catalog.h"
#include "vantrel_widgets/vantrelText/text_request.h"
#include "vantrel_widgets/vantrelTextInput/placeholder_fit.h"

#include "vantrel_widgets/vantrelTextInput/tests/text_input_fixture.h"

namespace qim::vantrel_widgets::vantrel_text_input {
namespace {

// 400 × 300 physical px at scale 1: one window unit is 200 px across, 150 px up.
const LayoutContext kCtx{400.0f, 300.0f, 1.0f};
const Rect kBox{0.0f, 0.0f, 1.0f, 40.0f / 150.0f};  // 200 × 40 px

TEST(TextInputLayout, ObscuredTextShowsOneStarPerCluster) {
  RecordingInput r("ab" + kFlag);
  r.input.obscured = true;
  EXPECT_EQ(r.input.display_text(), "***");
  EXPECT_EQ(r.input.to_display_offset(2), 2u);
  EXPECT_EQ(r.input.to_text_offset(3), 10u);
  r.input.revealed = true;
  EXPECT_EQ(r.input.display_text(), r.input.text);
}

TEST(TextInputLayout, TypingAtTheEndKeepsTheCaretInside) {
  RecordingInput r;
  r.input.set_focused(true);
  for (int i = 0; i < 60; ++i) {
    r.input.text_input("w");
    const auto g = r.input.text_geometry(kBox, kCtx, false);
    ASSERT_TRUE(g.caret);
    const float caret_in_box = g.caret->x - r.input.horizontal_offset;
    EXPECT_LE(caret_in_box, r.input.layout_width - 12.0f + 0.01f) << i;
  }
  EXPECT_GT(r.input.horizontal_offset, 0.0f);
  EXPECT_EQ(r.input.caret, 60u);
}

TEST(TextInputLayout, TypingAtTheEndOfALongTextShapesOneWordAndPlacesTheCaretAsAWholeLayout) {
  std::string text;
  for (int i = 0; text.size() < 10000; ++i) text += "title" + std::to_string(i * 7919 % 1000) + " ";
  RecordingInput r(text);
  r.input.set_focused(true);
  r.input.text_geometry(kBox, kCtx, false);
  for (const char* key : {"n", "e", "w", " ", "w"}) {
    const std::uint64_t before = vantrel_glyph::glyphs_shaped();
    ASSERT_TRUE(r.input.text_input(key));
    const auto g = r.input.text_geometry(kBox, kCtx, false);
    ASSERT_TRUE(r.input.caret_rect(kBox, kCtx));
    EXPECT_LE(vantrel_glyph::glyphs_shaped() - before, vantrel_glyph::kMaxPieceBytes) << key;
    // The whole text laid out on an engine that kept nothing from before.
    vantrel_glyph::TextLayout whole;
    const auto request = text_request(r.input.text, 0.0f, r.input.layout_font_px, r.input.layout_line_px, {});
    vantrel_glyph::glyph_layout_text(whole, *vantrel_glyph::font_registry_load_builtin(),
                                     vantrel_glyph::text_layout_request(request));
    const auto want = caret_geometry(whole, r.input.text, r.input.caret, r.input.caret_affinity);
    ASSERT_TRUE(g.caret && want);
    EXPECT_EQ(g.caret->x, want->x) << key;
  }
}

TEST(TextInputLayout, WheelMovesWholeLines) {
  RecordingInput r(std::string(40, '\n'), VantrelTextInput().with_multi_line(true));
  r.input.text_geometry(Rect{0.0f, 0.0f, 1.0f, 104.0f / 150.0f}, kCtx, false);
  ASSERT_GT(r.input.max_vertical_offset, 100.0f);
  const float step = 20.0f;  // the theme's line height
  EXPECT_TRUE(r.input.scroll_by_wheel(0.12f, kCtx));
  EXPECT_EQ(r.input.vertical_offset, 2.0f * step);
  ASSERT_TRUE(r.input.take_own_shift());
  EXPECT_FALSE(r.input.take_own_shift());
  EXPECT_FALSE(r.input.scroll_by_wheel(0.05f, kCtx));  // 13.9 px: less than a line so far
  EXPECT_EQ(r.input.vertical_offset, 2.0f * step);
  EXPECT_TRUE(r.input.scroll_by_wheel(0.05f, kCtx));   // together more than one line
  EXPECT_EQ(r.input.vertical_offset, 3.0f * step);
  EXPECT_FALSE(VantrelTextInput().scroll_by_wheel(0.12f, kCtx));  // single-line
}

TEST(TextInputLayout, CaretRectAndBlinkOnlyWhileFocused) {
  RecordingInput r("abc");
  r.input.clock = [] { return Instant{} + std::chrono::milliseconds(600); };
  EXPECT_FALSE(r.input.caret_rect(kBox, kCtx));
  EXPECT_FALSE(r.input.next_deadline());
  r.input.set_focused(true);
  r.input.blink_epoch = Instant{};
  EXPECT_TRUE(r.input.caret_rect(kBox, kCtx));
  EXPECT_EQ(r.input.next_deadline(), Instant{} + std::chrono::milliseconds(1060));
  r.select(0, 2);
  EXPECT_FALSE(r.input.next_deadline());
  r.input.obscured = true;
  EXPECT_FALSE(r.input.caret_rect(kBox, kCtx));
}

TEST(TextInputLayout, UpReturnsToItsColumn) {
  RecordingInput r("abcdefgh\nab\nabcdefgh", VantrelTextInput().with_multi_line(true));
  r.input.text_geometry(Rect{0.0f, 0.0f, 1.0f, 104.0f / 150.0f}, kCtx, false);
  r.input.caret = 18;  // after "abcdef" on the last line
  EXPECT_TRUE(r.input.key_action(KeyAction::Up));
  EXPECT_EQ(r.input.caret, 11u);  // the short line's end
  EXPECT_TRUE(r.input.key_action(KeyAction::Up));
  EXPECT_EQ(r.input.caret, 6u);
  EXPECT_FALSE(VantrelTextInput().key_action(KeyAction::Up));
}

TEST(TextInputLayout, RenderDrawsTheSelectionBeforeTheText) {
  RecordingInput r("hello");
  r.input.set_focused(true);
  r.select(1, 4);
  DisplayList list;
  r.input.render(list, kBox, kCtx);
  ASSERT_FALSE(list.layers.empty());
  const auto& group = list.layers.back().list;
  ASSERT_EQ(group.texts.size(), 1u);
  EXPECT_EQ(group.texts[0].text, "hello");
  EXPECT_FALSE(group.indices.empty());  // the selection highlight
}

// The caret is drawn over the text, so that no letter's stroke (a typed
// one beside it, a placeholder's first) covers it: a list draws its quads
// before its texts, and the caret comes in a layer after them.
TEST(TextInputLayout, TheCaretIsDrawnOverTheText) {
  for (const char* text : {"hello", ""}) {
    SCOPED_TRACE(text);
    RecordingInput r(text);
    r.input.placeholder = "Name, username, email or phone";
    r.input.set_focused(true);
    r.input.blink_epoch = r.input.clock();  // the caret's shown half of the blink
    DisplayList list;
    r.input.render(list, kBox, kCtx);
    ASSERT_FALSE(list.layers.empty());
    const auto& group = list.layers.back().list;
    ASSERT_EQ(group.texts.size(), 1u);
    EXPECT_TRUE(group.indices.empty()) << "nothing but a selection beneath the text";
    ASSERT_EQ(group.layers.size(), 1u);
    const auto& caret = group.layers[0].list;
    ASSERT_EQ(caret.vertices.size(), 4u);
    const auto& corner = caret.vertices[0].colour;
    const Rgba want = r.input.caret_colour;
    for (int c = 0; c < 4; ++c) EXPECT_FLOAT_EQ(corner[c], want[c]);
    // Half a blink later it is gone, and the text stands alone.
    r.input.blink_epoch = r.input.clock() - std::chrono::milliseconds(600);
    DisplayList hidden;
    r.input.render(hidden, kBox, kCtx);
    EXPECT_TRUE(hidden.layers.back().list.layers.empty());
  }
}

TEST(TextInputLayout, SelectionAcrossARightToLeftWordSplits) {
  // "ab " then the Hebrew word alef-bet-gimel, then " cd"; select from b into the middle of the word.
  RecordingInput r("ab \xD7\x90\xD7\x91\xD7\x92 cd");
  EXPECT_FALSE(r.input.text_is_rtl());
  r.select(1, 5);  // b, the space and alef
  const auto g = r.input.text_geometry(kBox, kCtx, true);
  EXPECT_EQ(g.selection.size(), 2u);
  RecordingInput hebrew("\xD7\x90\xD7\x91 ab");
  EXPECT_TRUE(hebrew.input.text_is_rtl());
}

TEST(TextInputLayout, RevealedIconGetsItsHighlight) {
  RecordingInput r("pw");
  r.input.icon = vantrel_icon::builtin_icon_catalog().front();
  r.input.obscured = true;
  DisplayList hidden;
  r.input.render(hidden, kBox, kCtx);
  ASSERT_EQ(hidden.images.size(), 1u);
  EXPECT_GT(hidden.images[0].rect.x, 0.0f);  // at the trailing (right) edge

  r.input.revealed = true;
  DisplayList shown;
  r.input.render(shown, kBox, kCtx);
  ASSERT_EQ(shown.images.size(), 1u);
  EXPECT_GT(shown.boxes.size(), hidden.boxes.size());  // the highlight square
  EXPECT_EQ(shown.layers.back().list.texts[0].text, "pw");
  EXPECT_EQ(hidden.layers.back().list.texts[0].text, "**");
}

// Devanagari "user name, email or phone": consonants with vowel signs and
// a conjunct, clusters of two to four code points.
const std::string kHindi = "\xE0\xA4\x89\xE0\xA4\xAA\xE0\xA4\xAF\xE0\xA5\x8B\xE0\xA4\x97\xE0\xA4\x95\xE0\xA4\xB0\xE0"
                           "\xA5\x8D\xE0\xA4\xA4\xE0\xA4\xBE \xE0\xA4\xA8\xE0\xA4\xBE\xE0\xA4\xAE, \xE0\xA4\x88\xE0"
                           "\xA4\xAE\xE0\xA5\x87\xE0\xA4\xB2 \xE0\xA4\xAF\xE0\xA4\xBE \xE0\xA4\xAB\xE0\xA4\xBC\xE0"
                           "\xA5\x8B\xE0\xA4\xA8";

// A placeholder longer than its field (a hint in a language whose words run
// longer) is drawn inside the field's content box, cut where a cluster ends
// and ended in "…", as long as a cut can be; one that fits is drawn as it is.
TEST(TextInputLayout, APlaceholderWiderThanItsFieldEndsInAnEllipsisInsideIt) {
  const std::string ellipsis = "\xE2\x80\xA6";
  // Hebrew "name" with its vowel points, repeated: a right-to-left hint.
  std::string hebrew;
  for (int i = 0; i < 12; ++i) hebrew += "\xD7\xA9\xD6\xB5\xD7\x9D ";
  std::string family;
  for (int i = 0; i < 16; ++i) family += kFamily;
  struct Case {
    const char* name;
    std::string placeholder;
    bool cut;
    bool focused;
  } cases[] = {
      {"a short hint", "Search", false, false},
      {"a short hint in a focused field", "Search", false, true},
      {"a list of words", "Nimi, k\xC3\xA4ytt\xC3\xA4j\xC3\xA4nimi, s\xC3\xA4hk\xC3\xB6posti tai puhelin", true, true},
      {"Devanagari", kHindi + ", " + kHindi, true, false},
      {"right to left", hebrew, true, false},
      {"emoji sequences", family, true, true},
  };
  const Rect field{0.0f, 0.0f, 0.8f, 40.0f / 150.0f};  // 160 x 40 px
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RecordingInput r;
    r.input.placeholder = c.placeholder;
    r.input.set_focused(c.focused);
    DisplayList list;
    r.input.render(list, field, kCtx);
    ASSERT_FALSE(list.layers.empty());
    const auto& texts = list.layers.back().list.texts;
    ASSERT_EQ(texts.size(), 1u);
    const TextPrimitive& run = texts[0];
    const Rect content = r.input.text_content_rect(field, kCtx);
    const float room = content.width * 0.5f * kCtx.width;
    const float drawn = text_line_width(run.text, run.font_size, run.line_height, run.style_bytes);
    // The run's box and its shaped line lie inside the content box, which
    // the text layer is centred on.
    EXPECT_GE(run.origin_x, -content.width * 0.5f - 1e-4f);
    EXPECT_LE(run.origin_x + run.box_width, content.width * 0.5f + 1e-4f);
    EXPECT_LE(drawn, room + 0.25f);
    if (!c.cut) {
      EXPECT_EQ(run.text, c.placeholder);
      EXPECT_TRUE(run.accessible_text.empty());
      continue;
    }
    ASSERT_GT(text_line_width(c.placeholder, run.font_size, run.line_height, run.style_bytes), room) << "a hint that needs cutting";
    ASSERT_GT(run.text.size(), ellipsis.size());
    ASSERT_EQ(run.text.substr(run.text.size() - ellipsis.size()), ellipsis) << run.text;
    const std::string kept = run.text.substr(0, run.text.size() - ellipsis.size());
    ASSERT_EQ(c.placeholder.compare(0, kept.size(), kept), 0) << "the hint's own start";
    EXPECT_TRUE(vantrel_glyph::is_grapheme_boundary(c.placeholder, kept.size())) << "a cluster cut apart";
    // No more of the hint would fit: past the spaces and commas the cut
    // dropped, one cluster more and the mark run over the box.
    std::size_t next = kept.size();
    while (next < c.placeholder.size() && (c.placeholder[next] == ' ' || c.placeholder[next] == ',')) ++next;
    next = vantrel_glyph::next_grapheme_boundary(c.placeholder, next);
    EXPECT_GT(text_line_width(c.placeholder.substr(0, next) + ellipsis, run.font_size, run.line_height, run.style_bytes),
              room + 0.25f);
    // What the cut left out is still the run's words for a reader.
    EXPECT_EQ(run.accessible_text, c.placeholder);
  }
}

// Whatever the room, a cut falls between clusters: a consonant keeps its
// vowel sign, a flag both its letters, a family its members, a letter its
// accent; and the cut line fits the room unless nothing but the mark does.
TEST(TextInputLayout, APlaceholderIsCutOnlyBetweenClusters) {
  const std::string ellipsis = "\xE2\x80\xA6";
  std::string flags, families, accents;
  for (int i = 0; i < 6; ++i) {
    flags += kFlag;
    families += kFamily;
    accents += "e\xCC\x81o\xCC\x88";  // e and o, each with a combining mark
  }
  constexpr float kFont = 14.0f, kLine = 20.0f;
  for (const std::string& text : {kHindi, flags, families, accents}) {
    SCOPED_TRACE(text);
    const float whole = text_line_width(text, kFont, kLine, {});
    for (float room = 1.0f; room < whole + 2.0f; room += 1.0f) {
      const std::string shown = fitted_placeholder(text, room, kFont, kLine, {});
      if (shown == text) {
        EXPECT_LE(whole, room + 0.25f);
        continue;
      }
      ASSERT_GE(shown.size(), ellipsis.size());
      ASSERT_EQ(shown.substr(shown.size() - ellipsis.size()), ellipsis) << room;
      const std::string kept = shown.substr(0, shown.size() - ellipsis.size());
      ASSERT_EQ(text.compare(0, kept.size(), kept), 0) << room;
      EXPECT_TRUE(vantrel_glyph::is_grapheme_boundary(text, kept.size())) << "cut inside a cluster at " << room << " px";
      if (!kept.empty()) EXPECT_LE(text_line_width(shown, kFont, kLine, {}), room + 0.25f) << room;
    }
  }
}

}  // namespace
}  // namespace qim::vantrel_widgets::vantrel_text_input
