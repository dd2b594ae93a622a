/*
 * Drives a text input through presses, drags, releases, hovers and handle moves, then checks the
 * caret, selection, reveal state and reported commands. The helper turns text offsets into points
 * by asking a second input where its caret would stand, so the tests hold no hard-coded glyph
 * positions. Time passes only when a press asks for it, which makes multi-press timing exact. Each
 * test builds its own input, so no press count carries over from one to the next.
 */
#include <gtest/gtest.h>

#include "vantrel_widgets/vantrelTextInput/tests/text_input_fixture.h"

namespace qim::vantrel_widgets::vantrel_text_input {
namespace {

using std::chrono::milliseconds;

// 400 × 300 physical px at scale 1; the input is 200 × 104 px.
const LayoutContext kCtx{400.0f, 300.0f, 1.0f};
const Rect kBox{0.0f, 0.0f, 1.0f, 104.0f / 150.0f};

// Takes over the input's clock with a lambda that captures this, so a Pointer must stay where it
// was built for as long as the input reads the time.
struct Pointer {
  RecordingInput& r;
  Instant now{};

  explicit Pointer(RecordingInput& input) : r(input) {
    r.input.clock = [this] { return now; };
  }
  /// A local point a quarter of the way from text offset a to b on their line,
  /// so that the nearest caret stop is a's.
  std::array<float, 2> between(std::uint64_t a, std::uint64_t b) const {
    const auto pa = caret_box(a), pb = caret_box(b);
    return {pa.min_x() + (pb.min_x() - pa.min_x()) * 0.25f, pa.y};  // the bar starts at the caret
  }
  // Measures on a throwaway input so that the caret, selection and press state under test stay
  // untouched. Only text, line mode and padding are copied: an obscured input is measured by its
  // clear text, and scrolling is not taken into account.
  Rect caret_box(std::uint64_t offset) const {
    VantrelTextInput probe;
    probe.text = r.input.text;
    probe.multi_line = r.input.multi_line;
    probe.padding = r.input.padding;
    probe.caret = offset;
    return *probe.selection_info(kBox, kCtx)->caret_box;
  }
  // The clock moves before the press is delivered, so the input sees the press at the later time;
  // a release takes no time.
  void press(std::array<float, 2> p, milliseconds after = milliseconds(0)) {
    now += after;
    ASSERT_TRUE(r.input.pointer_down(p[0], p[1], kBox, kCtx));
  }
  void release(std::array<float, 2> p) { ASSERT_TRUE(r.input.pointer_up(p[0], p[1], kBox, kCtx)); }
  ByteRange selected() const { return r.input.selection_range(); }
};

// Offset 8 lies inside "world", bytes 6 to 11. An empty wanted range means no selection and a
// press count back at 1; its offset is not compared.
TEST(TextInputPointer, MultiPressNeedsTimeAndDistance) {
  struct Case {
    int ms;
    float dx_px;
    ByteRange want;
  } cases[] = {
      {400, 5.0f, {6, 11}},  // a double press selects the word
      {600, 0.0f, {8, 8}},   // too late: the caret is placed again
      {100, 12.0f, {8, 8}},  // too far
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.ms);
    RecordingInput r("hello world again");
    Pointer p(r);
    auto at = p.between(8, 8);
    p.press(at);
    p.release(at);
    // One window unit is 200 px across, so 12 px becomes 0.06 units. The shift applies to the
    // second press only.
    at[0] += c.dx_px / 200.0f;
    p.press(at, milliseconds(c.ms));
    p.release(at);
    if (c.want.first == c.want.second) {
      EXPECT_FALSE(r.input.has_selection());
      EXPECT_EQ(r.input.press_count, 1);
    } else {
      EXPECT_EQ(p.selected(), c.want);
    }
  }
}

TEST(TextInputPointer, UnitsOfDoubleAndTriplePress) {
  struct Case {
    std::string text;
    bool multi, obscured;
    // Byte offset under the pointer. Every press lands a quarter of the way towards the next
    // offset, which keeps this one the nearest caret stop.
    std::uint64_t at;
    int presses;
    ByteRange want;
  } cases[] = {
      {"one   two", false, false, 4, 2, {3, 6}},          // a run of spaces
      {"end. next", false, false, 3, 2, {3, 4}},          // the full stop alone
      {"pass word", false, true, 2, 2, {0, 9}},           // obscured: the whole text
      {"one\ntwo three\nfour", true, false, 6, 3, {4, 13}},  // the paragraph, not its newline
      {"one\ntwo three\nfour", true, false, 6, 4, {4, 13}},  // a fourth press stays a triple
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    RecordingInput r(c.text, VantrelTextInput().with_multi_line(c.multi));
    r.input.obscured = c.obscured;
    Pointer p(r);
    const auto at = p.between(c.at, c.at + 1);
    for (int i = 0; i < c.presses; ++i) {
      p.press(at, milliseconds(100));
      p.release(at);
    }
    EXPECT_EQ(p.selected(), c.want);
    EXPECT_LE(r.input.press_count, 3);
  }
}

// The second press selects "gamma", 11 to 16. Dragging left into "alpha" must put the anchor at
// 16, the far end of that word, while the moving end reaches 0.
TEST(TextInputPointer, DragAfterDoublePressGrowsByWords) {
  RecordingInput r("alpha beta gamma");
  Pointer p(r);
  const auto gamma = p.between(12, 13);
  p.press(gamma);
  p.release(gamma);
  p.press(gamma, milliseconds(50));
  const auto alpha = p.between(1, 2);
  EXPECT_TRUE(r.input.pointer_moved(alpha[0], alpha[1], kBox, kCtx));
  EXPECT_EQ(p.selected(), (ByteRange{0, 16}));
  EXPECT_EQ(*r.input.selection_anchor, 16u);  // the first word stays selected
}

TEST(TextInputPointer, PressAndReleaseLeaveNoSelection) {
  RecordingInput r("hello");
  Pointer p(r);
  const auto at = p.between(2, 2);
  p.press(at);
  p.release(at);
  // The anchor itself must be empty; one merely equal to the caret would fail here.
  EXPECT_FALSE(r.input.selection_anchor);
  EXPECT_EQ(r.input.caret, 2u);
}

TEST(TextInputPointer, IconHoldAndToggleReveal) {
  static const int icon_marker = 0;
  for (auto action : {IconAction::HoldToReveal, IconAction::ToggleReveal}) {
    RecordingInput r("pw");
    r.input.obscured = true;
    // Only a non-null address is needed for the input to have an icon. It points at an int, so
    // rendering this input would read it as the wrong type.
    r.input.icon = reinterpret_cast<const vantrel_icon::IconSource*>(&icon_marker);  // never drawn here
    r.input.icon_action = action;
    int taps = 0;
    r.input.on_icon_tap = [&] { ++taps; };
    // 0.05 units is 10 px in from the right edge, over the trailing icon.
    const float x = kBox.max_x() - 0.05f;
    EXPECT_EQ(r.input.pointer_hover(x, 0.0f, kBox, kCtx), CursorKind::Hand);
    EXPECT_TRUE(r.input.pointer_down(x, 0.0f, kBox, kCtx));
    // Holding reveals on the press and hides on the release; toggling changes nothing until the
    // release. Either way the tap is counted once.
    EXPECT_EQ(r.input.revealed, action == IconAction::HoldToReveal);
    EXPECT_TRUE(r.input.pointer_up(x, 0.0f, kBox, kCtx));
    EXPECT_EQ(r.input.revealed, action == IconAction::ToggleReveal);
    EXPECT_EQ(taps, 1);
  }
}

TEST(TextInputPointer, HandleStopsAtTheOtherEnd) {
  RecordingInput r("hello world");
  Pointer p(r);
  r.input.on_arranged(kBox.moved(0.3f, -0.2f), kCtx);  // handle points are local to this
  r.select(6, 11);
  const auto start = p.between(1, 2);
  // Handle 1 moves the end at 11. Its target near offset 1 lies beyond the other end, so it stops
  // at 6 and the selection collapses instead of turning round.
  EXPECT_TRUE(r.input.move_selection_handle(1, start[0], start[1]));
  EXPECT_EQ(r.input.caret, 6u);
  EXPECT_FALSE(r.input.has_selection());
}

TEST(TextInputPointer, SelectionReportOfAnObscuredInput) {
  RecordingInput r("secret");
  r.input.obscured = true;
  r.select(0, 3);
  const auto info = r.input.selection_info(kBox, kCtx);
  ASSERT_TRUE(info);
  EXPECT_TRUE(info->has_selection);
  EXPECT_EQ(info->selected_text, "");
  // Neither Cut nor Copy is offered, and the text is withheld, yet the highlight geometry is still
  // reported.
  EXPECT_EQ(info->commands, (std::vector<TextCommand>{TextCommand::Paste, TextCommand::SelectAll, TextCommand::ClearSelection}));
  EXPECT_FALSE(info->rects.empty());
  EXPECT_TRUE(info->bounds);

  r.input.obscured = false;
  r.input.read_only = true;
  // Read-only drops the commands that change text, Cut and Paste, while Copy returns.
  EXPECT_EQ(r.input.selection_info(kBox, kCtx)->commands, (std::vector<TextCommand>{TextCommand::Copy, TextCommand::SelectAll, TextCommand::ClearSelection}));
  EXPECT_EQ(r.input.selection_info(kBox, kCtx)->selected_text, "sec");
}

}  // namespace
}  // namespace qim::vantrel_widgets::vantrel_text_input
