/*
 * Drives an editor with presses, drags, taps and clicks, then checks the caret, selection, scroll
 * offset, clipboard and links that result. Input arrives through the MountedEditor helpers,
 * through the controller's dispatch functions, or straight through the editor's own methods with a
 * rectangle and a layout context. Points are mostly named by cell, as pixels across and a row down
 * with 8 px to a column, while carets and selections are byte offsets, so the two differ once a
 * text holds multi-byte characters.
 */
#include <gtest/gtest.h>

#include "vantrel_widgets/vantrelEditor/editor_pointer.h"
#include "vantrel_widgets/vantrelEditor/editor_positions.h"
#include "vantrel_controller/scrolling.h"
#include "vantrel_widgets/vantrelEditor/tests/editor_input_fixture.h"

namespace qim::vantrel_widgets::vantrel_editor {
namespace {

using std::chrono::milliseconds;
using Range = std::optional<std::pair<std::uint64_t, std::uint64_t>>;

TEST(EditorPointer, ReleaseWithinThreePixelsIsAClickElseItSelects) {
  struct Case {
    // Travel of 2 px still opens the link although x 45 (5.6 columns) is already nearer column 6,
    // so the distance decides and not the column reached. At 3 px the release is at 46 / 8 = 5.75,
    // which rounds to 6 and selects 5 to 6. At -12 px it is at 31 / 8 = 3.9, which rounds to 4,
    // and the range is reported low end first.
    float travel;  // px right of the press
    std::vector<std::string> opened;
    Range selection;
  };
  // The press lands at column 5 (x 43 = 5.4 columns), inside the address.
  const std::vector<Case> cases = {
      {0, {"https://x.org/a"}, std::nullopt},
      {2, {"https://x.org/a"}, std::nullopt},
      {3, {}, std::pair{5, 6}},
      {-12, {}, std::pair{4, 5}},
  };
  for (const Case& k : cases) {
    MountedEditor m("see https://x.org/a here");
    EXPECT_TRUE(m.down(m.cell(43, 0)));
    EXPECT_TRUE(m.up(m.cell(43 + k.travel, 0)));
    EXPECT_EQ(m.opener->opened, k.opened) << k.travel;
    EXPECT_EQ(m.selection(), k.selection) << k.travel;
  }
}

// A selectable text needs the drag for selecting, so the press must survive both ways in which a
// scroll can claim it. Without selection the press has no such use and is given up to the scroll.
TEST(EditorPointer, APressGivesWayToAScrollOnlyWhenTheTextIsNotSelectable) {
  std::string lines;
  for (int i = 0; i < 200; ++i) lines += "line " + std::to_string(i) + "\n";
  for (std::uint8_t selectable : {0, 1}) {
    for (bool by_capture : {false, true}) {
      MountedEditor m(lines, [&](VantrelEditor& e) {
        e.selectable = selectable;
        e.scrollable = e.smooth_anchor = 1;  // a scroller of its own, which a capture takes
      });
      m.down(m.cell(16, 2));
      ASSERT_TRUE(m.c->pressed);
      // A drag that a scroll gesture wants, or a capture starting on the pressed widget's scroller.
      if (by_capture) {
        vantrel_controller::controller_begin_capture(*m.c, m.cell(16, 2), false);
      } else {
        // The return value tells whether the press was cancelled: true for the text that cannot be
        // selected, false when the editor keeps its press.
        EXPECT_EQ(vantrel_controller::controller_pointer_cancel(*m.c, {0.0f, 40.0f}), !selectable);
      }
      EXPECT_EQ(m.c->pressed.has_value(), selectable != 0)
          << "selectable " << int(selectable) << (by_capture ? " by capture" : " by drag");
    }
  }
}

// A pointer 10 px above the text still scrolls by 20 px, the one-line minimum, and one further out
// scrolls by more. The editor that may not scroll keeps its offset but must still extend the
// selection.
TEST(EditorPointer, DragOutsideTheTextScrollsByAtLeastOneLine) {
  std::string lines;
  for (int i = 0; i < 200; ++i) lines += "line " + std::to_string(i) + "\n";
  std::string html;
  for (int i = 0; i < 200; ++i) html += "<p>paragraph " + std::to_string(i) + "</p>";
  struct Case {
    const char* name;
    bool soft_wrap, in_html, scrollable;
    float beyond;  // px above (negative) or below the text area
    float scrolled;
  };
  const std::vector<Case> cases = {
      {"unwrapped, above", false, false, true, -10, -20},
      {"unwrapped, below", false, false, true, 100, 135},
      {"soft-wrapped rows, below", true, false, true, 100, 140},
      {"soft-wrapped rows, above", true, false, true, -10, -20},
      {"HTML, below", false, true, true, 100, 135},
      {"HTML without scrolling", false, true, false, 100, 0},
  };
  for (const Case& k : cases) {
    MountedEditor m(lines, [&](VantrelEditor& e) {
      e.soft_wrap = k.soft_wrap ? 1 : 0;
      if (k.in_html) e.set_html(html);
      e.scrollable = k.scrollable ? 1 : 0;
    });
    // Starting at 400 px leaves room to scroll both ways. Clearing anchor_valid makes the offset
    // written here lead; otherwise the next paint could restore the position from the older
    // anchor.
    if (k.scrollable) {
      m.editor->scroll_y = 400;
      m.editor->anchor_valid = 0;
    }
    // Paint once so the view settles where the test put it.
    DisplayList list;
    m.editor->render(list, m.local, m.ctx);
    // Read after the paint, because rendering may settle the offset at another value than 400 and
    // the test measures the drag's own effect.
    const float before = m.editor->scroll_y;
    const float height = rect_height_px(m.geometry().text, m.ctx);
    ASSERT_TRUE(m.down(m.cell(20, 10))) << k.name;
    // Heights count down from the top of the text area, so a negative value is already above it,
    // while a positive one has to be added to the area's height to land below it.
    const float y = k.beyond < 0 ? k.beyond : height + k.beyond;
    EXPECT_TRUE(m.drag(m.at(20, y))) << k.name;
    EXPECT_NEAR(m.editor->scroll_y - before, k.scrolled, 0.01f) << k.name;
    EXPECT_TRUE(m.editor->has_selection()) << k.name;
  }
}

// The results of the moves stand for a needed redraw: true on entering a row, false within it,
// true again on another row or on leaving. No press precedes them, so they hover and select
// nothing.
TEST(EditorPointer, GutterHoverFollowsRowsAndATapCopiesTheLineWithoutItsBreak) {
  MountedEditor m("one\r\ntwo\nthree");
  EXPECT_TRUE(m.drag(m.gutter(0)));
  EXPECT_EQ(m.editor->hover_gutter_line, 0u);
  EXPECT_FALSE(m.drag(m.gutter(0))) << "no redraw within the same row";
  EXPECT_TRUE(m.drag(m.gutter(1)));
  EXPECT_TRUE(m.drag(m.cell(4, 1))) << "leaving the gutter clears the hover";
  EXPECT_EQ(m.editor->hover_gutter_line, std::nullopt);
  // Row 0 ends in a carriage return and a line feed, row 1 in a line feed alone and row 2 in
  // nothing. The copied text must hold neither kind of break.
  const std::vector<std::pair<int, std::string>> copies = {{0, "one"}, {1, "two"}, {2, "three"}};
  for (const auto& [row, text] : copies) {
    EXPECT_TRUE(vantrel_controller::controller_dispatch_tap(*m.c, m.gutter(row)));
    EXPECT_EQ(m.clipboard->text, text);
  }
  EXPECT_EQ(m.editor->cursor, 0u) << "a gutter tap leaves the caret";
}

TEST(EditorPointer, APressBelowAShortTextMovesTheCaretWithoutRevealing) {
  MountedEditor m("short\ntext");
  m.editor->focused = 1;
  // Row 8 lies far below the two rows of text. The caret goes to the end of the text at 5 + 1 + 4
  // = 10 whatever the column: 4 px across on the last row would have given byte 6 or 7.
  EXPECT_TRUE(m.editor->tap(m.cell(4, 8)[0], m.cell(4, 8)[1], m.local, m.ctx));
  EXPECT_EQ(m.editor->cursor, 10u);
  EXPECT_EQ(m.editor->reveal_caret, 0);
}

TEST(EditorPointer, DoublePressSelectsAWordOrOneCharacterAndASecondCollapses) {
  struct Case {
    float x;
    Range first;
  };
  // "ab déjà_vu2  cd": é and à are two bytes each; the word spans bytes 3 to 13.
  const std::vector<Case> cases = {
      {4 * 8 + 2, std::pair{3, 13}},
      {10 * 8 + 2, std::pair{3, 13}},
      {11 * 8 + 2, std::pair{13, 14}},
      {20 * 8, std::pair{15, 17}},
  };
  for (const Case& k : cases) {
    MountedEditor m("ab d\xC3\xA9j\xC3\xA0_vu2  cd");
    m.click(m.cell(k.x, 0));
    // Two clicks 200 ms apart count as a double press, and 600 ms at the end of the test is too
    // long. Time comes from the manual clock, so the outcome doesn't depend on how fast the test
    // runs.
    m.clock.advance(milliseconds(200));
    m.click(m.cell(k.x, 0));
    EXPECT_EQ(m.selection(), k.first) << k.x;
    EXPECT_TRUE(m.editor->double_tap(m.cell(k.x, 0)[0], m.cell(k.x, 0)[1], m.local, m.ctx));
    EXPECT_EQ(m.selection(), std::nullopt) << "the same word again collapses to a caret at " << k.x;
  }
  MountedEditor slow("word");
  slow.click(slow.cell(10, 0));
  slow.clock.advance(milliseconds(600));
  slow.click(slow.cell(10, 0));
  EXPECT_EQ(slow.selection(), std::nullopt) << "presses 600 ms apart are two single presses";
}

TEST(EditorPointer, SecondaryClickKeepsASelectionUnderItAndReportsTheLink) {
  MountedEditor m("go to www.x.org now");
  std::vector<EditorContextRequest> requests;
  m.editor->on_context_menu = [&](EditorContextRequest r) { requests.push_back(std::move(r)); };
  ASSERT_TRUE(set_selection_range(*m.editor, 6, 15));
  EXPECT_TRUE(vantrel_controller::controller_dispatch_secondary_click(*m.c, m.cell(8 * 8, 0)));
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_EQ(requests[0].selection, (std::pair<std::uint64_t, std::uint64_t>{6, 15}));
  EXPECT_EQ(requests[0].link_target, "https://www.x.org");
  EXPECT_TRUE(vantrel_controller::controller_dispatch_secondary_click(*m.c, m.cell(1 * 8, 0)));
  ASSERT_EQ(requests.size(), 2u);
  EXPECT_EQ(requests[1].selection, std::nullopt) << "outside the selection the caret moves first";
  EXPECT_EQ(requests[1].link_target, std::nullopt);
  EXPECT_EQ(m.editor->cursor, 1u);
}

TEST(EditorPointer, HandlesMoveTheirOwnEndAndNeverCross) {
  MountedEditor m("abcdefghij");
  DisplayList list;
  m.editor->render(list, m.local, m.ctx);
  set_selection_range(*m.editor, 2, 6);
  struct Case {
    std::uint8_t handle;
    float column;
    Range selection;
  };
  // The cases run on one editor and build on each other, so their order matters. In the third, the
  // high end is dragged to 1 while the low end is at 4, and it stops at 5; in the last, the low
  // end dragged to 9 stops at 4, one before the high end at 5.
  const std::vector<Case> cases = {
      {1, 8, std::pair{2, 8}},   // the caret's handle drags the high end
      {0, 4, std::pair{4, 8}},   // the anchor's handle drags the low end
      {1, 1, std::pair{4, 5}},   // onto the other end: one character stays
      {0, 9, std::pair{4, 5}},
  };
  for (const Case& k : cases) {
    const auto p = m.cell(k.column * 8, 0);
    const Rect b = *vantrel_controller::controller_widget_bounds(*m.c, m.id);
    // The handle's position is taken relative to the widget's own origin, while cell gives a point
    // in the controller's space, so the bounds are subtracted first.
    m.editor->move_selection_handle(k.handle, p[0] - b.x, p[1] - b.y);
    EXPECT_EQ(m.selection(), k.selection) << int(k.handle) << " to " << k.column;
  }
}

TEST(EditorPointer, LongPressKeepsASelectionForTheMenuOrSelectsTheWord) {
  MountedEditor m("copy these words");
  // Bytes 5 to 10 are "these". The press at column 7 falls inside and leaves the range for the
  // menu, and the later one at column 13 falls in "words", so it replaces the range with 11 to 16.
  set_selection_range(*m.editor, 5, 10);
  EXPECT_TRUE(vantrel_controller::controller_dispatch_long_press(*m.c, m.cell(7 * 8 + 2, 0)));
  EXPECT_EQ(m.selection(), (std::pair<std::uint64_t, std::uint64_t>{5, 10}));
  const auto info = vantrel_controller::controller_text_selection_info(*m.c, m.id);
  ASSERT_TRUE(info);
  EXPECT_EQ(info->commands.front(), TextCommand::Copy) << "the menu leads with Copy";
  EXPECT_TRUE(vantrel_controller::controller_text_command(*m.c, m.id, info->commands.front()));
  EXPECT_EQ(m.clipboard->text, "these");
  EXPECT_TRUE(vantrel_controller::controller_dispatch_long_press(*m.c, m.cell(13 * 8 + 2, 0)));
  EXPECT_EQ(m.selection(), (std::pair<std::uint64_t, std::uint64_t>{11, 16}));
}

TEST(EditorPointer, AnEditorSmallerThanItsPaddingsTakesNoPointer) {
  MountedEditor m("text");
  // The paddings use up a rectangle of this size, leaving no text area to map a point into. The
  // entry points must then report the input as not handled instead of computing a position from an
  // empty area.
  const Rect tiny{0, 0, 0.02f, 0.02f};
  EXPECT_FALSE(m.editor->press(0, 0, tiny, m.ctx));
  EXPECT_FALSE(m.editor->tap(0, 0, tiny, m.ctx));
  EXPECT_FALSE(m.editor->double_tap(0, 0, tiny, m.ctx));
  EXPECT_FALSE(m.editor->secondary_tap(0, 0, tiny, m.ctx));
  EXPECT_FALSE(place_caret_at_point(*m.editor, 0, 0, tiny, m.ctx, false));
}

}  // namespace
}  // namespace qim::vantrel_widgets::vantrel_editor
