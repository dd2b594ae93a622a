/*
 * Lays out small texts at known widths and compares the anchor, scroll position and visible blocks
 * with values worked out by hand. Each test builds a ViewFixture, sets editor fields such as the
 * anchor or selection directly and calls view(), whose results land both in the returned
 * SoftWrapView and in the editor and its cache. Characters are 10 px wide, so a row at 200 px
 * holds 20 of them.
 */
#include "vantrel_widgets/vantrelEditor/soft_wrap_view.h"

#include <gtest/gtest.h>

#include <string>

#include "vantrel_widgets/vantrelEditor/soft_wrap_scroll.h"
#include "vantrel_widgets/vantrelEditor/tests/fixed_advance_engine.h"

namespace qim::vantrel_widgets::vantrel_editor {
namespace {

// A 400 x 400 px window; the text rectangle is `w` px wide and 200 px (10 rows of 20 px) high.
const LayoutContext kViewport{400, 400, 1};
// The 400 px window is 2 units wide, so 200 px becomes 1.0, and the view spans y from 0.5 at its
// top to -0.5 at its bottom.
Rect text_rect(float w = 200) { return Rect{0, 0, w * 2 / 400, 1.0f}; }

struct ViewFixture {
  explicit ViewFixture(const std::string& text) {
    engine = use_fixed_engine(editor, clock);
    editor.rope = TextRope(text);
    editor.soft_wrap = 1;
  }
  SoftWrapView view(float w = 200) { return layout_soft_wrap_view(editor, text_rect(w), kViewport, true); }
  ManualClock clock;
  VantrelEditor editor;
  std::shared_ptr<FixedAdvanceEngine> engine;
};

std::string numbered_lines(int count, int width_every = 0) {
  std::string text;
  for (int i = 0; i < count; ++i) {
    if (i) text += '\n';
    text += "l" + std::to_string(i);
    if (width_every && i % width_every == 0) text += std::string(45, 'w');
  }
  return text;
}

TEST(SoftWrapView, FollowEndPutsTheLastLineAtTheBottom) {
  ViewFixture f(numbered_lines(1000));
  f.editor.follow_end = 1;
  const SoftWrapView v = f.view();
  EXPECT_EQ(f.editor.anchor_line, 990u);
  EXPECT_EQ(f.editor.anchor_row, 0u);
  ASSERT_FALSE(v.blocks.empty());
  EXPECT_EQ(v.blocks.back().line, 999u);
  EXPECT_FLOAT_EQ(v.blocks.back().rect.min_y(), -0.5f) << "the last row ends at the view's bottom edge";
}

TEST(SoftWrapView, RowScrollsCrossBlocksAndStopAtTheEnds) {
  // Block 0 and 1 are two rows at 200 px (25 characters of 10 px), block 2 one row.
  ViewFixture f(std::string(25, 'a') + "\n" + std::string(25, 'b') + "\nc");
  // Scrolling works on the cached blocks, so this layout has to run first.
  f.view();
  auto cell = f.editor.soft_wrap_cache.write();
  struct Step {
    std::int64_t rows;
    std::uint64_t line, row;
    bool moved;
  };
  // Rows 0 and 1 belong to block 0, rows 2 and 3 to block 1, row 4 to block 2. Three down from 0
  // is block 1 row 1; ten more stop at row 4; a step that cannot move returns false.
  const std::vector<Step> steps = {{3, 1, 1, true}, {10, 2, 0, true}, {1, 2, 0, false}, {-2, 1, 0, true},
                                   {-9, 0, 0, true}, {-1, 0, 0, false}};
  for (const Step& s : steps) {
    EXPECT_EQ(scroll_soft_wrap_rows(f.editor, **cell, 20, s.rows), s.moved) << s.rows;
    EXPECT_EQ(f.editor.anchor_line, s.line) << s.rows;
    EXPECT_EQ(f.editor.anchor_row, s.row) << s.rows;
    EXPECT_LE(f.editor.scroll_y, (*cell)->total_height - 20) << "the last row reaches the top, never beyond";
  }
}

TEST(SoftWrapView, RevealedCaretKeepsTwelvePixelsOfMargin) {
  struct Case {
    float scroll;
    std::uint64_t caret_line;
    float expected;
  };
  // Caret 5 px below the view top goes 12 px below it; a caret below the view scrolls to whole rows.
  const std::vector<Case> cases = {{195, 10, 188}, {0, 30, 440}, {5, 0, 0}};
  for (const Case& c : cases) {
    ViewFixture f(numbered_lines(100));
    f.editor.smooth_anchor = 1;
    f.editor.scroll_y = c.scroll;
    f.editor.cursor = f.editor.rope.line_to_byte(c.caret_line);
    f.editor.focused = 1;
    f.editor.reveal_caret = 1;
    f.view();
    EXPECT_FLOAT_EQ(f.editor.scroll_y, c.expected) << c.caret_line;
    EXPECT_EQ(f.editor.reveal_caret, 0);
  }
}

TEST(SoftWrapView, WideningKeepsTheTopLine) {
  ViewFixture f(numbered_lines(400, 3));
  f.view(200);
  f.editor.anchor_line = 150;
  f.editor.anchor_row = 0;
  f.editor.anchor_valid = 1;
  f.view(200);
  ASSERT_EQ(f.editor.anchor_line, 150u);
  for (float width : {400.0f, 120.0f, 300.0f}) {
    const SoftWrapView v = f.view(width);
    ASSERT_FALSE(v.blocks.empty());
    EXPECT_EQ(v.blocks.front().line, 150u) << width;
    EXPECT_FLOAT_EQ(v.blocks.front().rect.max_y(), 0.5f) << width;
  }
}

TEST(SoftWrapView, SelectionAndCaretComeFromTheBlockLayout) {
  ViewFixture f(std::string(25, 'a') + "\nbb");
  f.editor.selection_active = 1;
  // Byte 22 is the third character of row 1, which starts at byte 20, hence x = 20 below. Byte 25
  // is the line break.
  f.editor.selection_anchor = 22;
  f.editor.cursor = 27;  // "b|b" of line 1
  const SoftWrapView v = f.view();
  ASSERT_EQ(v.blocks.size(), 2u);
  ASSERT_EQ(v.blocks[0].segments.size(), 1u);
  EXPECT_EQ(v.blocks[0].segments[0].row, 1u);
  EXPECT_EQ(v.blocks[0].segments[0].x, 20.0f);
  ASSERT_TRUE(v.blocks[1].caret);
  EXPECT_EQ(v.blocks[1].caret->x, 10.0f);
  EXPECT_FALSE(v.blocks[0].caret);
  f.editor.selection_anchor = 26;  // ends exactly at line 1's start from above
  f.editor.cursor = 20;
  const SoftWrapView w = f.view();
  EXPECT_TRUE(w.blocks[1].segments.empty());
}

}  // namespace
}  // namespace qim::vantrel_widgets::vantrel_editor

namespace qim::vantrel_widgets::vantrel_editor {
namespace {

TEST(SoftWrapView, TypingKeepsTheTopLineAndUntouchedHeights) {
  ViewFixture f(numbered_lines(400, 3));
  f.editor.anchor_line = 150;
  f.editor.anchor_valid = 1;
  f.editor.focused = 1;
  f.view();
  const float measured_below = f.editor.soft_wrap_cache.read()->value().blocks[159].height;
  ASSERT_EQ(measured_below, 60.0f) << "line 159 wraps into three rows";

  f.editor.cursor = f.editor.rope.line_to_byte(152);
  f.editor.insert_text("typed");
  const SoftWrapView v = f.view();
  EXPECT_EQ(v.blocks.front().line, 150u);
  EXPECT_EQ(f.editor.soft_wrap_cache.read()->value().blocks[159].height, measured_below);

  // A line break typed above the view moves the top line down with its text.
  f.editor.cursor = f.editor.rope.line_to_byte(20);
  f.editor.focused = 0;
  f.editor.insert_text("\n");
  const SoftWrapView after = f.view();
  EXPECT_EQ(after.blocks.front().line, 151u);
  EXPECT_EQ(f.editor.soft_wrap_cache.read()->value().blocks[160].height, measured_below);
}

}  // namespace
}  // namespace qim::vantrel_widgets::vantrel_editor
