/*
 * Checks how points map to byte positions and what each key does to the text, caret and selection.
 * Most tests mount an editor, set its cursor directly and send keys through the controller, which
 * focuses the editor first; the table of consumed keys calls the editor itself. Expected positions
 * are byte offsets, worked out from 8 px columns and 20 px rows.
 */
#include <gtest/gtest.h>

#include "vantrel_widgets/vantrelEditor/editor_positions.h"
#include "vantrel_widgets/vantrelEditor/tests/editor_input_fixture.h"

namespace qim::vantrel_widgets::vantrel_editor {
namespace {

// The column is x / 8 rounded: 3.9 px gives 0, 4 px is exactly half and gives 1, 11.9 px gives 1
// and 12 px gives 2. Past the end of the row, 500 px stops at column 10.
TEST(EditorPositions, MonospaceColumnsRoundHalvesAwayFromZero) {
  MountedEditor m("0123456789\nab", [](VantrelEditor& e) { e.read_only = 1; });
  const std::vector<std::pair<float, std::uint64_t>> cases = {{0, 0}, {3.9f, 0}, {4, 1}, {11.9f, 1}, {12, 2}, {500, 10}};
  for (const auto& [x, column] : cases) {
    const auto p = m.cell(x, 0);
    EXPECT_EQ(position_at_point(*m.editor, p[0], p[1], m.local, m.ctx), column) << x;
  }
  // Row 9 does not exist, so x is ignored and the result is the text's length: 10 digits, a line
  // feed and 2 letters.
  const auto below = m.cell(4, 9);
  EXPECT_EQ(position_at_point(*m.editor, below[0], below[1], m.local, m.ctx), 13u) << "below the text: its end";
}

// The ends may come in either order; the lower becomes the anchor and the higher the cursor.
// Offsets past the text are clamped, so 40, 40 becomes 8, 8, which is no selection.
TEST(EditorPositions, SelectionRangesEndAtTheHighEnd) {
  MountedEditor m("abcdefgh");
  EXPECT_TRUE(set_selection_range(*m.editor, 5, 2));
  EXPECT_EQ(m.editor->selection_anchor, 2u);
  EXPECT_EQ(m.editor->cursor, 5u);
  EXPECT_FALSE(set_selection_range(*m.editor, 2, 5)) << "the same selection again is no change";
  EXPECT_TRUE(set_selection_range(*m.editor, 40, 40));
  EXPECT_EQ(m.editor->cursor, 8u);
  EXPECT_FALSE(m.editor->has_selection());
  // No character starts at the end of the text, so the one before it is taken; an empty text has
  // none to give.
  EXPECT_EQ(character_range_at(*m.editor, 8), (ByteRange{7, 8}));
  MountedEditor empty("");
  EXPECT_EQ(character_range_at(*empty.editor, 0), std::nullopt);
}

// A step or a deletion must take a whole cluster, whatever its size in bytes: the family is 25,
// the flag 8, the accented letter 3 and the CR LF pair 2.
TEST(EditorKeys, CharacterStepsCrossWholeClusters) {
  for (const std::string& cluster : {kFamily, kFlag, kAccented, std::string("\r\n")}) {
    const std::string text = "a" + cluster + "b";
    MountedEditor m(text);
    m.editor->cursor = 1;
    EXPECT_TRUE(m.key(KeyAction::Right));
    EXPECT_EQ(m.editor->cursor, 1 + cluster.size());
    EXPECT_TRUE(m.key(KeyAction::ShiftLeft));
    EXPECT_EQ(m.selection(), (std::pair<std::uint64_t, std::uint64_t>{1, 1 + cluster.size()}));
    // Collapses the selection to its end, so the Backspace that follows removes the cluster as a
    // single character and not as a selection.
    EXPECT_TRUE(m.key(KeyAction::Right));
    EXPECT_TRUE(m.key(KeyAction::Backspace));
    EXPECT_EQ(m.text(), "ab");
    m.editor->cursor = 0;
    m.editor->rope = TextRope(text);
    m.editor->invalidate_editor_caches();
    m.editor->cursor = 1;
    EXPECT_TRUE(m.key(KeyAction::Delete));
    EXPECT_EQ(m.text(), "ab");
  }
}

// The return value tells whether the editor used the key. Keys it does not use must leave both
// text and caret as they were, even with a selection, as for cut.
TEST(EditorKeys, WhatEachKeyConsumes) {
  struct Case {
    const char* name;
    std::string text;
    std::uint64_t cursor;
    std::optional<std::uint64_t> anchor;
    bool read_only;
    KeyAction key;
    bool consumed;
    std::string after;
    std::uint64_t caret;
  };
  const std::vector<Case> cases = {
      {"backspace at the start", "ab", 0, std::nullopt, false, KeyAction::Backspace, false, "ab", 0},
      {"delete at the end", "ab", 2, std::nullopt, false, KeyAction::Delete, false, "ab", 2},
      {"backspace removes a selection", "abcd", 3, 1, false, KeyAction::Backspace, true, "ad", 1},
      {"read-only refuses backspace", "ab", 1, std::nullopt, true, KeyAction::Backspace, false, "ab", 1},
      {"enter inserts a line feed", "ab", 1, std::nullopt, false, KeyAction::Enter, true, "a\nb", 2},
      {"left collapses to the start", "abcd", 3, 1, false, KeyAction::Left, true, "abcd", 1},
      {"right collapses to the end", "abcd", 1, 3, false, KeyAction::Right, true, "abcd", 3},
      {"escape without a selection", "ab", 1, std::nullopt, false, KeyAction::Escape, false, "ab", 1},
      {"home", "ab\ncd", 4, std::nullopt, false, KeyAction::Home, true, "ab\ncd", 3},
      {"end stops before the line feed", "ab\ncd", 0, std::nullopt, false, KeyAction::End, true, "ab\ncd", 2},
      {"cut is not offered", "abcd", 3, 1, false, KeyAction::Cut, false, "abcd", 3},
      {"undo is not offered", "ab", 1, std::nullopt, false, KeyAction::Undo, false, "ab", 1},
      {"space becomes text elsewhere", "ab", 1, std::nullopt, false, KeyAction::Space, false, "ab", 1},
      {"up on the first line", "ab\ncd", 1, std::nullopt, false, KeyAction::Up, false, "ab\ncd", 1},
      {"down on the last line", "ab\ncd", 4, std::nullopt, false, KeyAction::Down, false, "ab\ncd", 4},
  };
  for (const Case& k : cases) {
    MountedEditor m(k.text, [&](VantrelEditor& e) {
      e.read_only = k.read_only ? 1 : 0;
      e.cursor = k.cursor;
      e.selection_active = k.anchor ? 1 : 0;
      e.selection_anchor = k.anchor.value_or(0);
    });
    EXPECT_EQ(m.editor->key_action(k.key), k.consumed) << k.name;
    EXPECT_EQ(m.text(), k.after) << k.name;
    EXPECT_EQ(m.editor->cursor, k.caret) << k.name;
  }
}

// The lines start at bytes 0, 14 and 18. Column 10 does not fit in "xyz", so the caret stops at
// 17, yet the next Down returns to column 10, at 28.
TEST(EditorKeys, DownKeepsItsColumnAcrossAShortLine) {
  MountedEditor m("0123456789abc\nxyz\n0123456789abc");
  m.editor->cursor = 10;
  EXPECT_TRUE(m.key(KeyAction::Down));
  EXPECT_EQ(m.editor->cursor, 17u) << "the end of the three-character line";
  EXPECT_TRUE(m.key(KeyAction::Down));
  EXPECT_EQ(m.editor->cursor, 28u) << "column 10 again";
  EXPECT_TRUE(m.key(KeyAction::ShiftUp));
  EXPECT_EQ(m.selection(), (std::pair<std::uint64_t, std::uint64_t>{17, 28}));
  // Left collapses the selection to 17, which is column 3 of its line, so Down now lands on 18 + 3
  // = 21.
  EXPECT_TRUE(m.key(KeyAction::Left));
  EXPECT_TRUE(m.key(KeyAction::Down));
  EXPECT_EQ(m.editor->cursor, 21u) << "a horizontal move forgets the column";
}

TEST(EditorKeys, SoftWrappedDownAndUpMoveByVisualRowsKeepingX) {
  // Without the gutter the text area is 772 px: 96 characters a row.
  MountedEditor m(std::string(200, 'a') + "\nshort", [](VantrelEditor& e) {
    e.soft_wrap = 1;
    e.show_gutter = 0;
  });
  DisplayList list;
  m.editor->render(list, m.local, m.ctx);
  m.editor->cursor = 10;
  // The 200 letters wrap into rows starting at 0, 96 and 192. Column 10 gives 106, then the third
  // row has only 8 letters and stops at 200, and "short" runs from 201 to 206. Going up restores
  // column 10 each time the row is long enough.
  const std::vector<std::pair<KeyAction, std::uint64_t>> steps = {
      {KeyAction::Down, 106}, {KeyAction::Down, 200}, {KeyAction::Down, 206}, {KeyAction::Up, 200},
      {KeyAction::Up, 106},   {KeyAction::ShiftUp, 10},
  };
  for (const auto& [key, caret] : steps) {
    EXPECT_TRUE(m.key(key));
    EXPECT_EQ(m.editor->cursor, caret);
  }
  EXPECT_EQ(m.selection(), (std::pair<std::uint64_t, std::uint64_t>{10, 106}));
}

// In an editable text Enter inserts a line feed; here it must hand over the text and neither alter
// it nor report a change.
TEST(EditorKeys, ReadOnlyEnterSubmitsTheWholeText) {
  std::vector<std::string> submitted;
  MountedEditor m("line one\nline two", [&](VantrelEditor& e) {
    e.read_only = 1;
    e.on_submit = [&](std::string t) { submitted.push_back(std::move(t)); };
  });
  EXPECT_TRUE(m.key(KeyAction::Enter));
  EXPECT_EQ(submitted, std::vector<std::string>{"line one\nline two"});
  EXPECT_EQ(m.text(), "line one\nline two");
  EXPECT_TRUE(m.changes.empty());
}

TEST(EditorKeys, CopyAndPasteGoThroughTheClipboard) {
  MountedEditor m("hello world");
  EXPECT_FALSE(m.key(KeyAction::Copy)) << "nothing selected";
  set_selection_range(*m.editor, 0, 5);
  EXPECT_TRUE(m.key(KeyAction::Copy));
  EXPECT_EQ(m.clipboard->text, "hello");
  m.editor->cursor = 11;
  // With the selection off, the paste inserts at byte 11 instead of acting on "hello". The tab is
  // dropped and CR LF becomes a single line feed.
  m.editor->selection_active = 0;
  m.clipboard->text = "\t!\r\n";
  EXPECT_TRUE(m.key(KeyAction::Paste));
  EXPECT_EQ(m.text(), "hello world!\n");
}

}  // namespace
}  // namespace qim::vantrel_widgets::vantrel_editor
