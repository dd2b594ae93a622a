/*
 * Sends commands, committed text and whole edit states to an editor and checks the text,
 * selection, clipboard and change reports that follow. Commands return whether they had an effect,
 * so repeating one that has nothing left to do gives false. The selection details a menu needs are
 * read through the controller by info_of. Offsets are bytes, and the changes list holds the full
 * text after an edit.
 */
#include <gtest/gtest.h>

#include "vantrel_widgets/vantrelEditor/editor_positions.h"
#include "vantrel_widgets/vantrelEditor/tests/editor_input_fixture.h"
#include "vantrel_widgets/vantrelTextInput/vantrel_text_input.h"

namespace qim::vantrel_widgets::vantrel_editor {
namespace {

using vantrel_text_input::TextCommand;
using Commands = std::vector<TextCommand>;

// A missing result is recorded as a failure, and an empty SelectionInfo is returned so that the
// calling test can go on without reading an absent value.
SelectionInfo info_of(MountedEditor& m) {
  auto info = vantrel_controller::controller_text_selection_info(*m.c, m.id);
  EXPECT_TRUE(info.has_value());
  return info.value_or(SelectionInfo{});
}

TEST(EditorTextCommands, ReadOnlyRefusesEditsButCopiesAndSelects) {
  MountedEditor m("read me", [](VantrelEditor& e) { e.read_only = 1; });
  set_selection_range(*m.editor, 0, 4);
  // The clipboard is filled so that the refused Paste is due to read_only and not to a lack of
  // text.
  m.clipboard->text = "pasted";
  EXPECT_FALSE(m.editor->text_input("x"));
  EXPECT_FALSE(m.editor->text_command(TextCommand::Paste));
  EXPECT_FALSE(m.editor->text_command(TextCommand::Cut));
  EXPECT_FALSE(m.editor->apply_text_edit_state(EditableState{std::nullopt, "other", 0, 0}));
  EXPECT_EQ(m.editor->text_edit_state(), std::nullopt);
  EXPECT_EQ(m.text(), "read me");
  EXPECT_EQ(m.selection(), (std::pair<std::uint64_t, std::uint64_t>{0, 4}));
  // Cut and Paste are missing from the offer, in line with the refusals above.
  EXPECT_EQ(info_of(m).commands,
            (Commands{TextCommand::Copy, TextCommand::SelectAll, TextCommand::ClearSelection}));
  EXPECT_TRUE(m.editor->text_command(TextCommand::Copy));
  EXPECT_EQ(m.clipboard->text, "read");
  EXPECT_TRUE(m.editor->text_command(TextCommand::SelectAll));
  // The whole text is selected already, so there is nothing to do. ClearSelection behaves alike:
  // the first call leaves the caret at byte 7, the end, and the second finds no selection.
  EXPECT_FALSE(m.editor->text_command(TextCommand::SelectAll));
  EXPECT_TRUE(m.editor->text_command(TextCommand::ClearSelection));
  EXPECT_FALSE(m.editor->text_command(TextCommand::ClearSelection));
  EXPECT_EQ(m.editor->cursor, 7u);
  EXPECT_TRUE(m.changes.empty());
}

TEST(EditorTextCommands, OfferedCommandsFollowTheSelection) {
  struct Case {
    std::string text;
    std::optional<std::pair<std::uint64_t, std::uint64_t>> select;
    Commands commands;
  };
  const auto C = TextCommand::Copy, X = TextCommand::Cut, P = TextCommand::Paste,
             A = TextCommand::SelectAll, Z = TextCommand::ClearSelection;
  // An empty text has nothing to select, so SelectAll is left out there. Copy, Cut and
  // ClearSelection need a selection. The order is compared too, since a menu shows the commands as
  // listed.
  const std::vector<Case> cases = {
      {"", std::nullopt, {P}},
      {"abc", std::nullopt, {P, A}},
      {"abc", std::pair{1, 2}, {C, X, P, A, Z}},
  };
  for (const Case& k : cases) {
    MountedEditor m(k.text);
    if (k.select) set_selection_range(*m.editor, k.select->first, k.select->second);
    const SelectionInfo info = info_of(m);
    EXPECT_EQ(info.commands, k.commands) << k.text;
    EXPECT_EQ(info.has_selection, k.select.has_value());
    if (!k.select) {
      EXPECT_TRUE(info.rects.empty());
      // Without a selection the bounds fall back to the caret's box, which still gives a menu a
      // place to attach to.
      EXPECT_EQ(info.bounds, info.caret_box);
    }
  }
}

TEST(EditorTextCommands, ABackwardsSelectionReportsOrderedBoundsAndHandlesAtTheirEnds) {
  for (const bool soft : {false, true}) {
    MountedEditor m("first line\nsecond line", [&](VantrelEditor& e) { e.soft_wrap = soft ? 1 : 0; });
    m.editor->selection_active = 1;
    // The second line starts at byte 11, so 14 is its column 3. The anchor lies after the caret,
    // as after selecting backwards.
    m.editor->selection_anchor = 14;  // "sec|ond"
    m.editor->cursor = 2;             // "fi|rst"
    const SelectionInfo info = info_of(m);
    EXPECT_TRUE(info.has_selection);
    // The range is sorted, but anchor_box and focus_box are not swapped: the anchor's box stays on
    // row 1 at column 3 and the caret's on row 0 at column 2.
    EXPECT_EQ(info.range_start, 2u);
    EXPECT_EQ(info.range_end, 14u);
    EXPECT_EQ(info.selected_text, "rst line\nsec");
    ASSERT_EQ(info.rects.size(), 2u) << soft;
    // Y grows upwards, so the upper line has the larger value.
    EXPECT_GT(info.rects[0].y, info.rects[1].y) << "top to bottom";
    ASSERT_TRUE(info.anchor_box && info.focus_box);
    const auto anchor_at = m.cell(3 * 8, 1), caret_at = m.cell(2 * 8, 0);
    EXPECT_NEAR(info.anchor_box->min_x(), anchor_at[0], 1e-4f);
    EXPECT_NEAR(info.anchor_box->y, anchor_at[1], 1e-4f);
    EXPECT_NEAR(info.focus_box->min_x(), caret_at[0], 1e-4f);
    EXPECT_NEAR(info.focus_box->y, caret_at[1], 1e-4f);
  }
}

TEST(EditorTextCommands, SelectingAWholeDocumentReportsItsTextAndHighlights) {
  MountedEditor m("", [](VantrelEditor& e) { e.set_html("<h1>Title</h1><p>First paragraph.</p><p>Second.</p>"); });
  EXPECT_TRUE(m.key(KeyAction::SelectAll));
  EXPECT_TRUE(m.key(KeyAction::Copy));
  EXPECT_EQ(m.clipboard->text, m.text());
  const SelectionInfo info = info_of(m);
  EXPECT_EQ(info.selected_text, m.text());
  ASSERT_EQ(info.rects.size(), 3u) << "one highlight per paragraph line";
  EXPECT_GT(info.rects[0].y, info.rects[2].y);
  ASSERT_TRUE(info.bounds);
  // The middle highlight's position must lie within the bounds, which cover all the highlights.
  EXPECT_TRUE(info.bounds->contains(info.rects[1].x, info.rects[1].y));
  EXPECT_FALSE(m.key(KeyAction::Backspace)) << "a document refuses edits";
}

TEST(EditorTextCommands, CommittedTextIsFilteredAndLineEndsBecomeLineFeeds) {
  struct Case {
    std::string committed;
    bool handled;
    std::string after;
  };
  // Text goes in at byte 2. A carriage return with its line feed becomes one break, and so does a
  // carriage return alone. Tab and other control characters are dropped, and with nothing left the
  // commit isn't handled. The expected "cd" is a literal of its own because c and d are hex digits
  // and would otherwise be read as part of the escape before them.
  const std::vector<Case> cases = {
      {"x\r\ny", true, "abx\nycd"},
      {"\r", true, "ab\ncd"},
      {"\t\x01\x7f", false, "abcd"},
      {"\xC3\xA9", true, "ab\xC3\xA9" "cd"},
  };
  for (const Case& k : cases) {
    MountedEditor m("abcd", [](VantrelEditor& e) { e.cursor = 2; });
    EXPECT_EQ(m.commit(k.committed), k.handled);
    EXPECT_EQ(m.text(), k.after);
  }
}

TEST(EditorTextCommands, AppliedStatesMoveTheSelectionWithoutTouchingTheText) {
  MountedEditor m("a\tb\xC3\xA9z");
  auto state = *m.editor->text_edit_state();
  EXPECT_EQ(state.text, "a\tb\xC3\xA9z");
  // The bytes are a 0, tab 1, b 2, é 3 and 4, z 5. Caret 4 would split é, so it moves to 3 and the
  // selection is 1 to 3. As the text is the same, no change is reported.
  state.anchor = 1;
  state.caret = 4;  // inside é: moved back to its start
  EXPECT_TRUE(m.editor->apply_text_edit_state(state));
  EXPECT_EQ(m.text(), "a\tb\xC3\xA9z") << "the tab stays";
  EXPECT_EQ(m.selection(), (std::pair<std::uint64_t, std::uint64_t>{1, 3}));
  EXPECT_TRUE(m.changes.empty());
  EXPECT_FALSE(m.editor->apply_text_edit_state(state)) << "the same state again changes nothing";
  EXPECT_TRUE(m.editor->apply_text_edit_state(EditableState{std::nullopt, "x" + kAccented, 2, 2}));
  EXPECT_EQ(m.editor->cursor, 1u) << "between the e and its accent: moved to the cluster's start";
  // The replacement above reported a change of its own, which must not be counted with the next
  // one.
  m.changes.clear();
  // The line end is turned into a single line feed here too, and the edit is reported once with
  // the converted text.
  state.text = "new\r\ntext";
  state.anchor = state.caret = 3;
  EXPECT_TRUE(m.editor->apply_text_edit_state(state));
  EXPECT_EQ(m.text(), "new\ntext");
  EXPECT_EQ(m.changes, std::vector<std::string>{"new\ntext"});
}

TEST(EditorTextCommands, CutAndPasteEditAndReport) {
  MountedEditor m("hello world");
  // Bytes 5 to 11 include the space before "world". Cutting leaves the caret at 5, so pasting puts
  // the same bytes back and restores the text, with one report for the cut and one for the paste.
  set_selection_range(*m.editor, 5, 11);
  EXPECT_TRUE(m.editor->text_command(TextCommand::Cut));
  EXPECT_EQ(m.text(), "hello");
  EXPECT_EQ(m.clipboard->text, " world");
  EXPECT_TRUE(m.editor->text_command(TextCommand::Paste));
  EXPECT_EQ(m.text(), "hello world");
  EXPECT_EQ(m.changes, (std::vector<std::string>{"hello", "hello world"}));
  // A byte that names no command never reaches the editor.
  EXPECT_EQ(text_command_from_byte(9), std::nullopt);
}

}  // namespace
}  // namespace qim::vantrel_widgets::vantrel_editor
