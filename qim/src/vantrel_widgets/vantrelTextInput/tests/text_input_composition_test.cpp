/*
 * Drives an input through input-method sequences and checks its text, caret, composition range and
 * reported changes. ime_preedit writes provisional text into the shown text, with the earlier
 * state kept in pre_edit_base. text_input then commits in its place, an empty update restores the
 * earlier state, and losing focus or another edit keeps what is shown. apply_text_edit_state
 * instead takes a whole new state from a text service.
 */
#include <gtest/gtest.h>

#include "vantrel_widgets/vantrelTextInput/tests/text_input_fixture.h"

namespace qim::vantrel_widgets::vantrel_text_input {
namespace {

TEST(TextInputComposition, CommitReplacesTheComposedText) {
  RecordingInput r("ab");
  r.input.caret = 1;
  EXPECT_TRUE(r.input.ime_preedit("k", std::nullopt));
  EXPECT_EQ(r.input.text, "akb");
  EXPECT_EQ(r.input.composition_range, (ByteRange{1, 2}));
  EXPECT_TRUE(r.input.text_input("\xE3\x81\x8B"));  // か
  EXPECT_EQ(r.input.text, "a\xE3\x81\x8B" "b");
  // The committed character is three bytes long, so the caret goes from 1 to 4.
  EXPECT_EQ(r.input.caret, 4u);
  EXPECT_FALSE(r.input.composition_range);
  EXPECT_FALSE(r.input.pre_edit_base);
}

TEST(TextInputComposition, EmptyUpdateRestoresTextAndSelection) {
  RecordingInput r("hello world");
  r.select(6, 11);
  EXPECT_TRUE(r.input.ime_preedit("w", std::nullopt));
  // The pair is a selection in bytes from the start of the composed text: 0 to 1 in "wo", which
  // sits at 6, becomes 6 to 7. The update replaces the earlier "w" and is not added to it.
  EXPECT_TRUE(r.input.ime_preedit("wo", std::pair<std::size_t, std::size_t>{0, 1}));
  EXPECT_EQ(r.input.text, "hello wo");
  EXPECT_EQ(r.input.selection_range(), (ByteRange{6, 7}));
  EXPECT_TRUE(r.input.ime_preedit("", std::nullopt));
  EXPECT_EQ(r.input.text, "hello world");
  EXPECT_EQ(r.input.selection_range(), (ByteRange{6, 11}));
  EXPECT_FALSE(r.input.composition_range);
  EXPECT_FALSE(r.input.ime_preedit("", std::nullopt));  // nothing left to cancel
}

TEST(TextInputComposition, RepeatedUpdateIsNotReportedTwice) {
  RecordingInput r("");
  EXPECT_TRUE(r.input.ime_preedit("n", std::nullopt));
  EXPECT_FALSE(r.input.ime_preedit("n", std::nullopt));
  EXPECT_EQ(r.changes, std::vector<std::string>{"n"});
}

TEST(TextInputComposition, FilterAppliesToTheCommittedState) {
  RecordingInput r("1", VantrelTextInput().with_numeric_filter(""));
  EXPECT_TRUE(r.input.ime_preedit("2", std::nullopt));
  // The commit takes the place of the provisional "2", and the filter drops the x, so "34" joins
  // the original "1".
  EXPECT_TRUE(r.input.text_input("3x4"));
  EXPECT_EQ(r.input.text, "134");
}

TEST(TextInputComposition, LosingFocusKeepsComposedText) {
  RecordingInput r("a");
  r.input.set_focused(true);
  EXPECT_TRUE(r.input.ime_preedit("e\xCC\x81", std::pair<std::size_t, std::size_t>{1, 1}));
  EXPECT_EQ(r.input.caret, 2u);  // inside the cluster while composing
  r.input.set_focused(false);
  EXPECT_EQ(r.input.text, "ae\xCC\x81");
  EXPECT_FALSE(r.input.composition_range);
  EXPECT_FALSE(r.input.pre_edit_base);
  EXPECT_EQ(r.input.caret, 4u);  // moved forward onto the cluster boundary
}

TEST(TextInputComposition, EditDuringCompositionAppliesToShownText) {
  RecordingInput r("x");
  EXPECT_TRUE(r.input.ime_preedit("ab", std::nullopt));
  // Backspace ends the composition and works on "xab" as shown. The "c" typed next is therefore
  // appended to "xa" and replaces nothing.
  EXPECT_TRUE(r.input.key_action(KeyAction::Backspace));
  EXPECT_EQ(r.input.text, "xa");
  EXPECT_FALSE(r.input.pre_edit_base);
  EXPECT_TRUE(r.input.text_input("c"));
  EXPECT_EQ(r.input.text, "xac");
}

TEST(TextInputComposition, ServiceDeletingHalfAnEmojiDeletesItWhole) {
  const std::string text = "a" + kFamily + "b";
  RecordingInput r(text);
  // Keeping 12 bytes leaves "a" and 11 of the cluster's 18 bytes. The input removes that remainder
  // too, so the caret goes from 12 back to 1, and the whole deletion is one reported change.
  EditableState half{std::nullopt, text.substr(0, 12) + "b", 12, 12};  // drops the last 7 bytes of it
  EXPECT_TRUE(r.input.apply_text_edit_state(half));
  EXPECT_EQ(r.input.text, "ab");
  EXPECT_EQ(r.input.caret, 1u);
  EXPECT_EQ(r.changes, std::vector<std::string>{"ab"});
}

TEST(TextInputComposition, EditStateReport) {
  RecordingInput r("abc");
  // The anchor lies after the caret: a selection made backwards is reported in its own direction,
  // not sorted.
  r.select(2, 1);
  const auto s = r.input.text_edit_state();
  ASSERT_TRUE(s);
  EXPECT_EQ(s->text, "abc");
  EXPECT_EQ(s->anchor, 2u);
  EXPECT_EQ(s->caret, 1u);
  EXPECT_FALSE(s->composition);

  r.input.read_only = true;
  EXPECT_FALSE(r.input.text_edit_state());
  EXPECT_FALSE(r.input.ime_preedit("x", std::nullopt));
}

TEST(TextInputComposition, MalformedTextIsRefusedWhole) {
  RecordingInput r("ok");
  // Each call carries a different kind of invalid UTF-8: 0xFF never occurs, 0xC3 lacks its second
  // byte, and ED A0 80 encodes a surrogate. The valid letters beside them are not kept either.
  EXPECT_FALSE(r.input.text_input("a\xff"));
  EXPECT_FALSE(r.input.ime_preedit("\xc3", std::nullopt));
  EXPECT_FALSE(r.input.apply_text_edit_state(EditableState{std::nullopt, "ok\xed\xa0\x80", 2, 2}));
  EXPECT_EQ(r.input.text, "ok");
  EXPECT_TRUE(r.changes.empty());
}

TEST(TextInputComposition, ObscuredInputTakesCommitsOnly) {
  RecordingInput r("pw");
  r.input.obscured = true;
  // An obscured input hands out no editing state and accepts neither composed text nor a whole new
  // state. Committed text still has to get in, or nothing could be typed.
  EXPECT_FALSE(r.input.text_edit_state());
  EXPECT_FALSE(r.input.ime_preedit("x", std::nullopt));
  EXPECT_FALSE(r.input.apply_text_edit_state(EditableState{std::nullopt, "stolen", 0, 0}));
  EXPECT_TRUE(r.input.text_input("d"));
  EXPECT_EQ(r.input.text, "pwd");
}

}  // namespace
}  // namespace qim::vantrel_widgets::vantrel_text_input
