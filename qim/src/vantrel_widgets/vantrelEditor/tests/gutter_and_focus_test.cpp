/*
 * Checks the gutter's labels and width, the placing of gutter and text, and the time at which an
 * editor next wants a frame. Except for the tiny-font case, widths and times are exact because
 * use_fixed_engine gives the editor characters of equal width and a clock moved by hand. That
 * clock is captured by reference, so it has to outlive the editor's use of it. No window is
 * opened.
 */
#include <gtest/gtest.h>

#include <vector>

#include "vantrel_widgets/vantrelEditor/content_geometry.h"
#include "vantrel_widgets/vantrelEditor/gutter_labels.h"
#include "vantrel_widgets/vantrelEditor/tests/fixed_advance_engine.h"

namespace qim::vantrel_widgets::vantrel_editor {
namespace {

using std::chrono::milliseconds;

TEST(GutterLabels, SizeLabelsOfLines) {
  struct Case {
    std::string text;
    std::uint64_t line;
    std::optional<std::string> label;
  };
  // The line break is not counted but a carriage return is: "\r\n" holds one byte and shows 0.0KB,
  // while an empty line has no label. Below 10240 bytes one decimal is kept, so 10239 rounds to
  // 10.0KB; from there on whole numbers are shown, and 20000 / 1024 = 19.5 becomes 20KB.
  const std::vector<Case> cases = {
      {std::string(1536, 'a'), 0, "1.5KB"},
      {std::string(10239, 'a') + "\nb", 0, "10.0KB"},
      {"a\n" + std::string(10240, 'a'), 1, "10KB"},
      {std::string(20000, 'a'), 0, "20KB"},
      {"\r\n", 0, "0.0KB"},
      {"\nx", 0, std::nullopt},
  };
  for (const Case& c : cases) {
    VantrelEditor editor;
    editor.rope = TextRope(c.text);
    EXPECT_EQ(gutter_size_label(line_size_bytes(editor, c.line)), c.label) << c.text.size();
  }
  // Lines count from 0 and show from 1, padded on the left to the given width; a number wider than
  // that is not cut.
  EXPECT_EQ(gutter_line_number(8, 3), "  9");
  EXPECT_EQ(gutter_line_number(99, 2), "100");
}

TEST(ContentGeometry, GutterWidthFollowsDigitsAndHasAMinimum) {
  VantrelEditor editor;
  ManualClock clock;
  use_fixed_engine(editor, clock, 10);
  // 10 px per character: 16 + "999.9KB" (70) + one digit (10) = 96 px.
  const LayoutContext one{800, 600, 1};
  editor.rope = TextRope(std::string(8, '\n'));
  EXPECT_EQ(gutter_width_px(editor, 1), 96.0f);
  // Nine line breaks make ten lines, so a second digit adds 10 px to the 96.
  editor.rope = TextRope(std::string(9, '\n'));
  EXPECT_EQ(gutter_width_px(editor, 1), 106.0f);
  const ContentGeometry g = content_geometry(editor, Rect{0, 0, 2, 2}, one);
  // The 800 px window spans 2 units, so 400 turns a distance into pixels.
  EXPECT_NEAR((g.text.min_x() - g.gutter.max_x()) * 400.0f, 10.0f, 1e-3f) << "a 10 px gap follows the gutter";
  EXPECT_NEAR((g.gutter.min_x() + 1.0f) * 400.0f, 14.0f, 1e-3f);
  editor.show_gutter = 0;
  const ContentGeometry bare = content_geometry(editor, Rect{0, 0, 2, 2}, one);
  EXPECT_NEAR((bare.text.min_x() + 1.0f) * 400.0f, 14.0f, 1e-3f);
  // 0.05 is only 20 px, less than the margins take, so the width turns negative; rect_width_px
  // gives 0 for it.
  const ContentGeometry narrow = content_geometry(editor, Rect{0, 0, 0.05f, 2}, one);
  EXPECT_LT(narrow.text.width, 0.0f);
  EXPECT_EQ(rect_width_px(narrow.text, one), 0.0f);
}

TEST(ContentGeometry, TinyFontGutterIsTheMinimumOnRealFonts) {
  VantrelEditor editor;
  editor.font_size = 1;
  editor.line_height = 1;
  // The minimum is 62 px at scale 1 and grows with the scale.
  EXPECT_EQ(gutter_width_px(editor, 1), 62.0f);
  EXPECT_EQ(gutter_width_px(editor, 2), 124.0f);
}

TEST(FocusDeadlines, CaretBlinksFromTheLastCaretChange) {
  VantrelEditor editor;
  ManualClock clock;
  use_fixed_engine(editor, clock);
  const Instant t0 = clock.at;
  EXPECT_TRUE(editor.set_focused(true));
  EXPECT_FALSE(editor.set_focused(true));
  EXPECT_EQ(editor.reveal_caret, 1);
  EXPECT_EQ(editor.next_deadline(), t0 + milliseconds(530));
  // Exactly at the deadline the caret is already hidden, and the next change is due at twice 530.
  clock.advance(milliseconds(530));
  EXPECT_EQ(editor.next_deadline(), t0 + milliseconds(1060));
  EXPECT_FALSE(editor.caret_phase_visible(clock.at));
  editor.selection_active = 1;
  editor.selection_anchor = 1;
  EXPECT_EQ(editor.next_deadline(), std::nullopt) << "no blink with a selection";
  // Cleared first, so that the missing deadline below can come only from the window's focus.
  editor.selection_active = 0;
  EXPECT_TRUE(editor.window_focus_changed(false));
  EXPECT_EQ(editor.next_deadline(), std::nullopt) << "no blink without window focus";
}

TEST(FocusDeadlines, ReadOnlyFocusRevealsNothingAndTheBadgePacesFrames) {
  VantrelEditor editor;
  ManualClock clock;
  use_fixed_engine(editor, clock);
  editor.read_only = 1;
  editor.set_focused(true);
  EXPECT_EQ(editor.reveal_caret, 0);
  // Without focus there is no caret to blink, which leaves the badge as the one source of
  // deadlines.
  editor.set_focused(false);
  editor.read_progress = std::make_unique<ReadProgress>();
  EXPECT_EQ(editor.next_deadline(), clock.at + milliseconds(33));
  editor.read_progress->completed_at = clock.at;
  // After completion the badge still asks for frames at 449 ms and stops at 450.
  clock.advance(milliseconds(449));
  EXPECT_EQ(editor.next_deadline(), clock.at + milliseconds(33));
  clock.advance(milliseconds(1));
  EXPECT_EQ(editor.next_deadline(), std::nullopt);
}

}  // namespace
}  // namespace qim::vantrel_widgets::vantrel_editor
