#include <gtest/gtest.h>

#include "vantrelGlyph/glyph_engine.h"
#include "vantrelGlyph/shaped_pieces.h"
#include "vantrelGlyph/shaping_count.h"
#include "vantrelGlyph/text_layout.h"
#include "vantrelGlyph/text_measure.h"
#include "vantrel_icon/icon_catalog.h"
#include "vantrel_widgets/vantrelText/text_request.h"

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

}  // namespace
}  // namespace qim::vantrel_widgets::vantrel_text_input
