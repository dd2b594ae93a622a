// Runs against the real X11 clipboard (under Xvfb). The clipboard is one per
// display and tests run as parallel processes, so every check that touches it
// lives in this one test, in order.

#include <gtest/gtest.h>

#include "platform/sdl_api/sdl_api.h"
#include "vantrel_widgets/vantrelTextInput/tests/text_input_fixture.h"
#include "vantrel_widgets/vantrelTextInput/text_clipboard.h"

namespace qim::vantrel_widgets::vantrel_text_input {
namespace {

// Starts SDL's video subsystem before the test and quits it afterwards, as SDL's clipboard calls
// need video to be initialised.
class TextInputClipboard : public ::testing::Test {
 protected:
  // A fatal failure here makes GoogleTest skip the test body, so without a display no clipboard
  // check runs.
  void SetUp() override { ASSERT_EQ(platform::sdl().Init(SDL_INIT_VIDEO), 0) << platform::sdl().GetError(); }
  void TearDown() override { platform::sdl().Quit(); }
};

TEST_F(TextInputClipboard, CopyCutPasteAndRefusals) {
  {
    SCOPED_TRACE("copy then paste round-trips");
    RecordingInput from("caf\xC3\xA9 " + kFlag);
    // The two-byte letter and the eight-byte flag make the round trip cover multi-byte text as
    // well as ASCII.
    from.select(0, from.input.text.size());
    ASSERT_TRUE(from.input.key_action(KeyAction::Copy));
    EXPECT_EQ(clipboard_get_text(), from.input.text);
    RecordingInput to("[]");
    to.input.caret = 1;
    EXPECT_TRUE(to.input.key_action(KeyAction::Paste));
    EXPECT_EQ(to.input.text, "[" + from.input.text + "]");
  }
  {
    SCOPED_TRACE("cut");
    RecordingInput r("hello world");
    // The selection starts at the space, byte 5, so the space goes to the clipboard along with the
    // word.
    r.select(5, 11);
    EXPECT_TRUE(r.input.text_command(TextCommand::Cut));
    EXPECT_EQ(r.input.text, "hello");
    EXPECT_EQ(clipboard_get_text(), " world");
  }
  {
    SCOPED_TRACE("obscured refuses copy and cut");
    // A known value goes in first: finding it unchanged at the end shows that the refused copy and
    // cut wrote nothing.
    ASSERT_TRUE(clipboard_set_text("before"));
    RecordingInput r("secret");
    r.input.obscured = true;
    r.select(0, 6);
    EXPECT_FALSE(r.input.key_action(KeyAction::Copy));
    EXPECT_FALSE(r.input.key_action(KeyAction::Cut));
    EXPECT_EQ(r.input.text, "secret");
    EXPECT_EQ(clipboard_get_text(), "before");
  }
  {
    SCOPED_TRACE("read-only copies but does not paste or cut");
    RecordingInput r("fixed");
    r.input.read_only = true;
    r.select(0, 3);
    EXPECT_TRUE(r.input.key_action(KeyAction::Copy));
    EXPECT_EQ(clipboard_get_text(), "fix");
    // The clipboard holds "fix" at this point, so the paste is refused because the input is
    // read-only, not for want of text.
    EXPECT_FALSE(r.input.key_action(KeyAction::Paste));
    EXPECT_FALSE(r.input.key_action(KeyAction::Cut));
  }
  // Pasted text is sanitized by line mode: a CR LF pair becomes one newline with several lines
  // allowed and vanishes otherwise. Tabs are dropped, which leaves nothing to insert, so that
  // paste counts as not handled and reports no change.
  struct Case {
    const char* clip;
    bool multi;
    const char* want;
    bool handled;
  } pastes[] = {
      {"a\r\nb", true, "a\nb", true},
      {"a\r\nb", false, "ab", true},
      {"\t\t", false, "", false},
  };
  for (const auto& c : pastes) {
    SCOPED_TRACE(c.clip);
    ASSERT_TRUE(clipboard_set_text(c.clip));
    RecordingInput r("", VantrelTextInput().with_multi_line(c.multi));
    EXPECT_EQ(r.input.key_action(KeyAction::Paste), c.handled);
    EXPECT_EQ(r.input.text, c.want);
    EXPECT_EQ(r.changes.size(), c.handled ? 1u : 0u);
  }
}

}  // namespace
}  // namespace qim::vantrel_widgets::vantrel_text_input
