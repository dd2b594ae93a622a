/*
 * Checks how the editor scrolls and places its caret in HTML and in unwrapped plain text, using an
 * engine in which every character is equally wide so that positions can be worked out by hand. The
 * tests set fields on an editor, call a layout function and then read back both its result and the
 * scroll offsets it changed in the editor. Rectangles are in units where the viewport spans 2, so
 * a width of 1.0 is 200 px here. A layout call must follow each change of cursor, width or scroll
 * request before the new offsets can be read.
 */
#include <gtest/gtest.h>

#include <string>

#include "vantrel_widgets/vantrelEditor/content_geometry.h"
#include "vantrel_widgets/vantrelEditor/html_layout_view.h"
#include "vantrel_widgets/vantrelEditor/no_wrap_view.h"
#include "vantrel_widgets/vantrelEditor/tests/fixed_advance_engine.h"

namespace qim::vantrel_widgets::vantrel_editor {
namespace {

const LayoutContext kViewport{400, 400, 1};

// An editor showing 60 paragraphs of `words` on 10 px characters.
struct HtmlFixture {
  explicit HtmlFixture(const std::string& words) {
    std::string html = "<body>";
    // The paragraph's number comes first in its text, so the texts all differ.
    for (int i = 0; i < 60; ++i) html += "<p>p" + std::to_string(i) + words + "</p>";
    use_fixed_engine(editor, clock, 10);
    editor.set_html(html);
  }
  ManualClock clock;
  VantrelEditor editor;
};

TEST(HtmlLayoutView, WideningKeepsTheTopTextAndOffsetZeroStays) {
  HtmlFixture f(" with quite a few words in it");
  VantrelEditor& editor = f.editor;
  editor.soft_wrap = 1;
  // These are 200 px and 360 px. Paragraph 30 has 32 characters, or 320 px, so it cannot fit one
  // row in the narrow view, and the heights above it depend on the width.
  const Rect narrow{0, 0, 1.0f, 1.0f}, wide{0, 0, 1.8f, 1.0f};
  auto snap = ensure_html_layout(editor, narrow, kViewport);
  EXPECT_EQ(editor.scroll_y, 0.0f);
  const std::size_t target = 30;
  // Copied out: a new layout replaces the snapshot the paragraph lives in.
  const auto top_offset = snap->paragraphs.at(target).paragraph->document_offset;
  editor.scroll_y = snap->paragraphs.at(target).y;
  // Makes sure that the chosen paragraph really is the top text before the width changes;
  // otherwise the loop would compare against the wrong offset.
  ASSERT_EQ(html_offset_at_point(editor.engine(), *snap, 0, editor.scroll_y), top_offset);
  // ensure_html_layout moves scroll_y itself when the width changes. Going wide and back to narrow
  // checks the correction in both directions.
  for (const Rect& r : {wide, narrow}) {
    snap = ensure_html_layout(editor, r, kViewport);
    EXPECT_EQ(html_offset_at_point(editor.engine(), *snap, 0, editor.scroll_y), top_offset) << r.width;
  }
  editor.scroll_y = 0;
  ensure_html_layout(editor, wide, kViewport);
  EXPECT_EQ(editor.scroll_y, 0.0f);
}

TEST(HtmlLayoutView, CaretRevealTouchesTheNearerEdge) {
  HtmlFixture f("");
  VantrelEditor& editor = f.editor;
  const Rect view{0, 0, 1.0f, 1.0f};
  auto snap = ensure_html_layout(editor, view, kViewport);
  // This refers into the snapshot, which stays alive because snap is not assigned again in this
  // test. The width stays the same too, so its geometry still fits after the later layout calls.
  const PlacedParagraph& far = snap->paragraphs.at(40);
  editor.cursor = far.paragraph->document_offset;
  editor.focused = 1;
  editor.reveal_caret = 1;
  ensure_html_layout(editor, view, kViewport);
  const CaretGeometry g = html_caret_geometry(editor.engine(), *snap, editor.cursor);
  // Paragraph 40 lies below the view, so the view moves down just until the caret's bottom meets
  // its lower edge.
  EXPECT_FLOAT_EQ(editor.scroll_y + editor.viewport_height, g.y + g.height);
  editor.cursor = 0;
  // The reveal is requested anew for the second move, this time upwards from further down the
  // document.
  editor.reveal_caret = 1;
  ensure_html_layout(editor, view, kViewport);
  EXPECT_EQ(editor.scroll_y, html_caret_geometry(editor.engine(), *snap, 0).y) << "the caret's top at the top edge";
}

TEST(NoWrapView, FollowEndAndVisibleRange) {
  std::string text;
  for (int i = 0; i < 100; ++i) text += (i ? "\nline " : "line ") + std::to_string(i);
  VantrelEditor editor;
  ManualClock clock;
  use_fixed_engine(editor, clock, 8);
  editor.rope = TextRope(text);
  editor.follow_end = 1;
  // A text rectangle of 200 px: ten rows of 20 px.
  const NoWrapView v = layout_no_wrap_view(editor, Rect{0, 0, 1.0f, 1.0f}, kViewport, false);
  // A hundred rows of 20 px less the ten that fit leave 90 rows above the view.
  EXPECT_FLOAT_EQ(v.scroll_y, 90 * 20);
  EXPECT_EQ(v.lines.front().line, 89u) << "one line above the view is included";
  EXPECT_EQ(v.lines.back().line, 99u);
  // The scroll range goes further than following the end does: at 1980 px the last line stands at
  // the top of the view.
  EXPECT_FLOAT_EQ(editor.max_scroll_y, 99 * 20);
  EXPECT_EQ(editor.max_scroll_x, 0.0f) << "nothing measured exactly yet";
}

TEST(NoWrapView, CaretLinesTakeTheFastOrTheExactPath) {
  struct Case {
    std::string line;
    bool fast;
  };
  // A tab sends the line down the exact path, while a non-ASCII character in a line of 5,001
  // characters does not.
  const std::vector<Case> cases = {{std::string(5000, 'x') + "\xC3\xA9", true},
                                   {std::string(50, 'x') + "\t" + std::string(49, 'x'), false},
                                   {"plain ascii", true}};
  for (const Case& c : cases) {
    VantrelEditor editor;
    ManualClock clock;
    use_fixed_engine(editor, clock, 8);
    editor.rope = TextRope(c.line + "\nnext");
    editor.read_only = 1;
    editor.cursor = 3;
    layout_no_wrap_view(editor, Rect{0, 0, 1.0f, 1.0f}, kViewport, false);
    EXPECT_EQ(fast_line_char_count(editor, 0).has_value(), c.fast) << c.line.size();
    // NaN means that no line width has been measured yet, so it must survive the fast path and be
    // replaced on the exact one.
    EXPECT_EQ(std::isnan(editor.widest_line_px), c.fast) << "only the exact path measures the line";
  }
}

}  // namespace
}  // namespace qim::vantrel_widgets::vantrel_editor

namespace qim::vantrel_widgets::vantrel_editor {
namespace {

TEST(CaretRect, OnlyWithFocusAndAtTheCaret) {
  VantrelEditor editor;
  ManualClock clock;
  use_fixed_engine(editor, clock, 8);
  editor.rope = TextRope("abc\ndefgh");
  editor.show_gutter = 0;
  editor.cursor = 7;  // "def|gh"
  // The widget covers the whole viewport, from -1 to 1 on both axes, so one unit is 200 px and
  // adding 1 gives the distance from the left edge.
  const Rect widget{0, 0, 2, 2};
  const LayoutContext ctx{400, 400, 2};
  EXPECT_EQ(editor.caret_rect(widget, ctx), std::nullopt);
  editor.set_focused(true);
  for (std::uint8_t wrap : {0, 1}) {
    editor.soft_wrap = wrap;
    const std::optional<Rect> r = editor.caret_rect(widget, ctx);
    ASSERT_TRUE(r) << int(wrap);
    // Padding 14 logical px at scale 2, then three characters of 8 px; the caret is 2 logical px wide.
    EXPECT_NEAR((r->min_x() + 1) * 200, 28 + 24, 1e-3) << int(wrap);
    EXPECT_NEAR(r->width * 200, 4, 1e-3);
    // The vertical axis points up, so the distance from the top is 1 less the upper edge.
    EXPECT_NEAR((1 - r->max_y()) * 200, 24 + 40, 1e-3) << "second row of 40 px below the 24 px padding";
  }
  // The editor itself keeps its focus here; losing the window's focus is enough to withdraw the
  // caret.
  editor.window_focus_changed(false);
  EXPECT_EQ(editor.caret_rect(widget, ctx), std::nullopt);
}

}  // namespace
}  // namespace qim::vantrel_widgets::vantrel_editor
