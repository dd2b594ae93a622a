/*
 * Sends text, keys and commands to an input and compares its text, caret, selection and focus
 * state with what is expected. RecordingInput collects the change reports, which lets a test tell
 * a user's edit from a call such as set_text that reports nothing. Return values matter as well:
 * true means the input took the key or command, false leaves it to the caller.
 */
#include <gtest/gtest.h>

#include "vantrel_theme/theme.h"
#include "vantrel_widgets/vantrelTextInput/tests/text_input_fixture.h"

namespace qim::vantrel_widgets::vantrel_text_input {
namespace {

TEST(TextInputEditing, DeletionRemovesWholeClusters) {
  // Offsets count bytes. In the first case caret 19 is the end of "a" plus the 18-byte family, and
  // one Backspace removes all 18. At either end of the text there is nothing to delete, so the key
  // is not handled and no change is reported.
  struct Case {
    std::string text;
    std::uint64_t caret;
    KeyAction key;
    bool handled;
    std::string want;
  } cases[] = {
      {"a" + kFamily, 19, KeyAction::Backspace, true, "a"},
      {"a" + kFlag + "b", 9, KeyAction::Backspace, true, "ab"},
      {"a" + kFlag + "b", 1, KeyAction::Delete, true, "ab"},
      {"e\xCC\x81x", 3, KeyAction::Backspace, true, "x"},
      {"abc", 0, KeyAction::Backspace, false, "abc"},
      {"abc", 3, KeyAction::Delete, false, "abc"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.want);
    RecordingInput r(c.text);
    r.input.caret = c.caret;
    EXPECT_EQ(r.input.key_action(c.key), c.handled);
    EXPECT_EQ(r.input.text, c.want);
    EXPECT_EQ(r.changes.size(), c.handled ? 1u : 0u);
  }
}

TEST(TextInputEditing, TypingReplacesTheSelection) {
  RecordingInput r("hello world");
  r.select(6, 11);
  EXPECT_TRUE(r.input.text_input("there"));
  EXPECT_EQ(r.input.text, "hello there");
  // The insertion starts at 6, where the selection began, and is five bytes long.
  EXPECT_EQ(r.input.caret, 11u);
  EXPECT_FALSE(r.input.has_selection());
  // Removing the selection and inserting the new text make one edit, so a listener never sees the
  // state between them.
  EXPECT_EQ(r.changes, std::vector<std::string>{"hello there"});
}

TEST(TextInputEditing, FilteredAndReadOnlyInputRefuseText) {
  RecordingInput digits("1", VantrelTextInput().with_numeric_filter(""));
  // Nothing of "-a" passes the filter, so the call is refused. One accepted character is enough
  // for the next call to count as handled.
  EXPECT_FALSE(digits.input.text_input("-a"));
  EXPECT_TRUE(digits.input.text_input("x2"));
  EXPECT_EQ(digits.input.text, "12");

  RecordingInput ro("abc");
  ro.input.read_only = true;
  EXPECT_FALSE(ro.input.text_input("d"));
  EXPECT_FALSE(ro.input.key_action(KeyAction::Backspace));
  EXPECT_TRUE(ro.input.key_action(KeyAction::SelectAll));  // selection still works
  EXPECT_TRUE(ro.changes.empty());
}

TEST(TextInputEditing, EnterSubmitsOrBreaksTheLine) {
  RecordingInput single("abc");
  EXPECT_TRUE(single.input.key_action(KeyAction::Enter));  // handled without on_submit
  std::string submitted;
  single.input.on_submit = [&](const std::string& t) { submitted = t; };
  EXPECT_TRUE(single.input.key_action(KeyAction::Enter));
  EXPECT_EQ(submitted, "abc");
  // Submitting leaves the text in place; clearing it is up to the callback.
  EXPECT_EQ(single.input.text, "abc");

  RecordingInput multi("ab", VantrelTextInput().with_multi_line(true));
  multi.input.caret = 1;
  EXPECT_TRUE(multi.input.key_action(KeyAction::Enter));
  EXPECT_EQ(multi.input.text, "a\nb");
  multi.input.read_only = true;
  // In a multi-line input Enter is an edit, so a read-only one refuses it.
  EXPECT_FALSE(multi.input.key_action(KeyAction::Enter));
}

TEST(TextInputEditing, SelectionKeys) {
  // Each case sets anchor and caret, sends one key and names the state afterwards. The key is not
  // handled when it would change nothing, such as SelectAll with everything selected or Home at a
  // line's start. With 2 to 5 selected, Left goes to the lower end and Right to the upper one,
  // without a further step. Shift keys set the anchor at the old caret if there is none: from 1,
  // ShiftRight over the 8-byte flag gives anchor 1 and caret 9.
  struct Case {
    const char* name;
    std::string text;
    std::optional<std::uint64_t> anchor;
    std::uint64_t caret;
    KeyAction key;
    bool handled;
    std::optional<std::uint64_t> want_anchor;
    std::uint64_t want_caret;
  } cases[] = {
      {"select all", "abc", std::nullopt, 1, KeyAction::SelectAll, true, 0, 3},
      {"select all again", "abc", 0, 3, KeyAction::SelectAll, false, 0, 3},
      {"select all empty", "", std::nullopt, 0, KeyAction::SelectAll, false, std::nullopt, 0},
      {"collapse left", "abcdef", 2, 5, KeyAction::Left, true, std::nullopt, 2},
      {"collapse right", "abcdef", 2, 5, KeyAction::Right, true, std::nullopt, 5},
      {"escape clears", "abcdef", 2, 5, KeyAction::Escape, true, std::nullopt, 5},
      {"escape without selection", "abc", std::nullopt, 1, KeyAction::Escape, false, std::nullopt, 1},
      {"home is the logical line", "one\ntwo three four", std::nullopt, 12, KeyAction::Home, true, std::nullopt, 4},
      {"end stops at newline", "one\ntwo", std::nullopt, 1, KeyAction::End, true, std::nullopt, 3},
      {"home at line start", "one\ntwo", std::nullopt, 4, KeyAction::Home, false, std::nullopt, 4},
      {"shift end extends", "one\ntwo", std::nullopt, 5, KeyAction::ShiftEnd, true, 5, 7},
      {"shift home keeps anchor", "one two", 5, 7, KeyAction::ShiftHome, true, 5, 0},
      {"shift right over a flag", "a" + kFlag, std::nullopt, 1, KeyAction::ShiftRight, true, 1, 9},
      {"undo is left alone", "abc", std::nullopt, 3, KeyAction::Undo, false, std::nullopt, 3},
      {"redo is left alone", "abc", std::nullopt, 3, KeyAction::Redo, false, std::nullopt, 3},
      {"space is left to the controller", "abc", std::nullopt, 3, KeyAction::Space, false, std::nullopt, 3},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    RecordingInput r(c.text);
    r.input.selection_anchor = c.anchor;
    r.input.caret = c.caret;
    EXPECT_EQ(r.input.key_action(c.key), c.handled);
    // The anchor is compared only when something is selected, so one left equal to the caret
    // counts as none.
    EXPECT_EQ(r.input.has_selection() ? r.input.selection_anchor : std::nullopt, c.want_anchor);
    EXPECT_EQ(r.input.caret, c.want_caret);
    EXPECT_EQ(r.input.text, c.text);
  }
}

TEST(TextInputEditing, ClearSelectionCommand) {
  RecordingInput r("abc");
  // With nothing selected there is nothing to clear, and the command reports that by returning
  // false.
  EXPECT_FALSE(r.input.text_command(TextCommand::ClearSelection));
  r.select(0, 2);
  EXPECT_TRUE(r.input.text_command(TextCommand::ClearSelection));
  EXPECT_FALSE(r.input.has_selection());
}

TEST(TextInputModel, ConstructionAndBuilders) {
  const auto t = vantrel_theme::theme();
  VantrelTextInput single;
  EXPECT_EQ(single.padding, (std::array<float, 4>{t.input_padding_x, t.input_padding_x, t.input_padding_y,
                                                  t.input_padding_y}));
  EXPECT_EQ(single.preferred_height(), std::max(t.input_height, 1.0f));
  EXPECT_EQ(single.caret_affinity, 1);
  EXPECT_TRUE(single.window_focused);

  const auto multi = VantrelTextInput().with_multi_line(true);
  // A multi-line input takes the horizontal padding on all four sides, so switching the mode has
  // to change the last two entries as well.
  EXPECT_EQ(multi.padding, (std::array<float, 4>{t.input_padding_x, t.input_padding_x, t.input_padding_x,
                                                 t.input_padding_x}));
  EXPECT_EQ(multi.preferred_height(), 104.0f);
}

TEST(TextInputModel, SetTextDoesNotReport) {
  RecordingInput r("old");
  // Anchor and caret are offsets into the old text. set_text has to drop the selection and put the
  // caret at the end of the new text, byte 5.
  r.select(0, 3);
  r.input.set_text("newer");
  EXPECT_EQ(r.input.caret, 5u);
  EXPECT_FALSE(r.input.has_selection());
  EXPECT_TRUE(r.changes.empty());
}

TEST(TextInputModel, FocusChanges) {
  RecordingInput r("abc");
  // Focus does not ask for the caret to be revealed while the window is inactive; that request
  // comes once the window has focus too. Setting focus a second time changes nothing and returns
  // false.
  r.input.window_focused = false;
  EXPECT_TRUE(r.input.set_focused(true));
  EXPECT_FALSE(r.input.reveal_caret);
  EXPECT_FALSE(r.input.set_focused(true));
  EXPECT_TRUE(r.input.window_focus_changed(true));
  EXPECT_TRUE(r.input.reveal_caret);

  r.select(0, 2);
  r.input.set_focused(false);
  EXPECT_FALSE(r.input.has_selection());

  RecordingInput keep("abc");
  // Losing focus clears the selection, as above, unless this flag is set.
  keep.input.keep_selection_on_blur = true;
  keep.input.set_focused(true);
  keep.select(0, 2);
  keep.input.set_focused(false);
  EXPECT_TRUE(keep.input.has_selection());
}

}  // namespace
}  // namespace qim::vantrel_widgets::vantrel_text_input
