/*
 * Paints an editor into display lists and checks what was drawn, how far the wheel scrolls and
 * when layout work is repeated. PaintFixture joins the editor to a manual clock and an engine with
 * fixed character widths, so rows, columns and animation phases can be worked out by hand.
 * Painting also updates the editor: it settles the scroll offset, fills caches and completes the
 * read progress. That is why many tests paint once before the action they check and again after
 * it.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "vantrel_icon/icon_catalog.h"
#include "vantrel_widgets/vantrelEditor/tests/fixed_advance_engine.h"

namespace qim::vantrel_widgets::vantrel_editor {
namespace {

const LayoutContext kViewport{400, 400, 1};
// The rectangle is given by its centre and fills the viewport from -1 to 1, so 400 px span 2 units
// and one unit is 200 px. This is the factor 200 in the checks below. Y grows upwards, so a
// positive y is in the upper half.
const Rect kWidget{0, 0, 2, 2};

// Every line ends in a line feed, so the text has one more line than count: 200 gives 201 lines,
// the last one empty.
std::string lines_of(int count) {
  std::string text;
  for (int i = 0; i < count; ++i) text += "line " + std::to_string(i) + "\n";
  return text;
}

// Every text run of a painted scene, nested groups included.
void collect_texts(const DisplayList& list, std::vector<std::string>& out) {
  for (const TextPrimitive& t : list.texts) out.push_back(t.text);
  for (const LayerPrimitive& l : list.layers) collect_texts(l.list, out);
}

struct PaintFixture {
  explicit PaintFixture(const std::string& text) {
    engine = use_fixed_engine(editor, clock);
    editor.rope = TextRope(text);
    // Without the gutter the whole width between the side paddings belongs to the text, which the
    // column counts below assume.
    editor.show_gutter = 0;
  }
  DisplayList paint() {
    DisplayList list;
    editor.render(list, kWidget, kViewport);
    return list;
  }
  // Declared ahead of the editor and the engine, so it is destroyed after both of them.
  ManualClock clock;
  VantrelEditor editor;
  std::shared_ptr<FixedAdvanceEngine> engine;
};

TEST(EditorWheel, NotchesScrollTwoRowsEachAndFractionsDoNot) {
  struct Case {
    float delta;
    float rows;
  };
  // Rows of 20 px; a fraction of a notch is a touchpad delta of delta × 0.5 × 400 × 1.85 px.
  const std::vector<Case> cases = {{0.12f, 2}, {0.36f, 6}, {0.118f, 2}, {0.115f, 0.115f * 200 * 1.85f / 20}};
  for (bool wrap : {false, true}) {
    for (const Case& c : cases) {
      PaintFixture f(lines_of(200));
      f.editor.soft_wrap = wrap ? 1 : 0;
      f.paint();
      EXPECT_TRUE(f.editor.scroll_by_wheel(c.delta, kViewport));
      // Wrapped text stops at whole rows, so the 2.13 rows of the fraction become 2 rows or 40 px.
      // Unwrapped text keeps the 42.55 px.
      const float expected = wrap ? std::trunc(c.rows) * 20 : c.rows * 20;
      EXPECT_NEAR(f.editor.scroll_y, expected, 1e-3) << c.delta << (wrap ? " wrapped" : " unwrapped");
    }
  }
}

// A small scroll can be shown by moving the finished scene, as long as the scene already covers
// the new offset. A badge keeps its corner while the text moves, so with one shown no shift may be
// offered.
TEST(EditorWheel, ScrollInsideThePaintedRangeMovesTheSceneUnlessABadgeIsShown) {
  for (bool badge : {false, true}) {
    PaintFixture f(lines_of(200));
    if (badge) f.editor.read_progress = std::make_unique<ReadProgress>();
    f.paint();
    // The scene painted lines 0 to 19 of a 376 px view: it covers offsets up to 24 px.
    ASSERT_TRUE(f.editor.scroll_by_wheel(0.05f, kViewport));
    const std::optional<OwnShift> shift = f.editor.take_own_shift();
    EXPECT_EQ(shift.has_value(), !badge);
    // The delta 0.05 gives 0.05 × 200 × 1.85 = 18.5 px, inside the 24 px that are covered. The
    // shift is in widget units and positive, since scrolling down moves the scene up.
    if (shift) { EXPECT_FLOAT_EQ(shift->dy, 18.5f / 400.0f * 2.0f); }
    EXPECT_FALSE(f.editor.take_own_shift()) << "offered once";
    // Far beyond the painted lines the scene is repainted.
    f.paint();
    // Twenty notches are 40 rows or 800 px. The scroll itself succeeds, but the painted scene has
    // nothing to show there.
    EXPECT_TRUE(f.editor.scroll_by_wheel(0.12f * 20, kViewport));
    EXPECT_FALSE(f.editor.take_own_shift());
  }
}

TEST(EditorWheel, FollowEndIsReleasedAndUnscrollableEditorsIgnoreTheWheel) {
  PaintFixture f(lines_of(200));
  f.editor.follow_end = 1;
  f.paint();
  // The 201 lines are 4020 px tall and the view 376 px, which puts the end at 3644 px.
  EXPECT_FLOAT_EQ(f.editor.scroll_y, 200 * 20 - (376 - 20)) << "the last line ends at the view's bottom";
  EXPECT_TRUE(f.editor.scroll_by_wheel(0.12f, kViewport)) << "at the end, the step still releases follow-end";
  EXPECT_EQ(f.editor.follow_end, 0);
  // The offset can't grow any further and follow_end is already off, so nothing changes and the
  // wheel is not consumed.
  EXPECT_FALSE(f.editor.scroll_by_wheel(0.12f, kViewport));
  f.editor.scrollable = 0;
  // The negative delta points up, where there is room to scroll, so the refusal comes from the
  // scrollable flag and not from the end of the text.
  EXPECT_FALSE(f.editor.scroll_by_wheel(-0.12f, kViewport));
}

TEST(EditorPainting, LongReadOnlyMonospaceLinePaintsOnlyTheVisibleColumns) {
  std::string line;
  // The term i / 26 changes the pattern from one stretch of 26 letters to the next. A slice that
  // starts 26 characters off would therefore not compare equal by accident.
  for (int i = 0; i < 100000; ++i) line += static_cast<char>('a' + (i * 7 + i / 26) % 26);
  PaintFixture f(line);
  f.engine->advance = 8;
  f.editor.read_only = 1;
  f.editor.scroll_x = 4000;
  // 100000 characters of 8 px are 800000 px. The width is set by hand so that an offset of 4000 px
  // lies within the line from the first paint on.
  f.editor.widest_line_px = 800000;
  f.paint();
  // Set again so that the paint being checked starts at 4000 / 8 = column 500, whatever the first
  // one did to the offset.
  f.editor.scroll_x = 4000;
  std::vector<std::string> texts;
  collect_texts(f.paint(), texts);
  ASSERT_EQ(texts.size(), 1u);
  // The text area is 400 - 28 = 372 px: 47 columns plus 8 beyond.
  EXPECT_EQ(texts[0], line.substr(500, 47 + 8));
}

// The short text fits the view, so the first paint completes it and the second must stay silent.
// The edit reports false at once, and the next paint finds the end in view and reports true again.
TEST(EditorPainting, ReadProgressCompletesOnceAndAnEditWithdrawsIt) {
  PaintFixture f("short text");
  std::vector<bool> told;
  f.editor.read_progress = std::make_unique<ReadProgress>();
  *f.editor.read_progress->callback.write() = [&](bool done) { told.push_back(done); };
  f.paint();
  f.paint();
  EXPECT_EQ(told, (std::vector<bool>{true}));
  f.editor.insert_text("!");
  EXPECT_EQ(told, (std::vector<bool>{true, false}));
  f.paint();
  EXPECT_EQ(told, (std::vector<bool>{true, false, true}));
  PaintFixture tiny("short");
  tiny.editor.read_progress = std::make_unique<ReadProgress>();
  *tiny.editor.read_progress->callback.write() = [&](bool) { ADD_FAILURE() << "a collapsed view never completes"; };
  DisplayList list;
  // The view is 44 px tall: 24 px of padding and a single 20 px row. The text would fit in that
  // row, yet so low a view must not count as read.
  tiny.editor.render(list, Rect{0, 0, 2, (24 + 20) * 2.0f / 400}, kViewport);
}

TEST(EditorPainting, TheReadProgressArrowScrollsAViewOnUntilTheEndIsReached) {
  PaintFixture f(lines_of(200));
  f.editor.read_only = 1;
  f.editor.read_progress = std::make_unique<ReadProgress>();
  f.paint();
  const float view = f.editor.viewport_height;
  // The arrow's badge: 26 px in from the view's top right corner.
  const float bx = 1.0f - 26.0f * 2 / 400, by = 1.0f - 26.0f * 2 / 400;
  ASSERT_TRUE(f.editor.tap(bx, by, kWidget, kViewport));
  EXPECT_GT(f.editor.scroll_y, view / 2) << "a view on";
  EXPECT_LE(f.editor.scroll_y, view) << "no line is skipped";
  // The text overflows by 3644 px, so steps of more than half a view (188 px) need at most 20
  // taps; 40 merely keeps a broken arrow from looping forever. The paint after a tap is what
  // notices that the end has been reached.
  for (int tap = 0; tap < 40 && !f.editor.read_progress->completed_at; ++tap) {
    f.editor.tap(bx, by, kWidget, kViewport);
    f.paint();
  }
  ASSERT_TRUE(f.editor.read_progress->completed_at) << "the arrow never reached the end";
  // Done, the badge sits at the bottom: its old corner is text again.
  f.editor.scroll_y = 0;
  f.editor.tap(bx, by, kWidget, kViewport);
  EXPECT_FLOAT_EQ(f.editor.scroll_y, 0.0f);
}

TEST(EditorPainting, ALongWrappedLineDrawsOnlyTheRowsWithinFourOfTheView) {
  // The line fills 55 rows, 0 to 54, or 1100 px. Letters repeat after 26 but a row holds 37, so a
  // slice that is one row off starts with another letter and fails.
  std::string line;
  for (int i = 0; i < 2000; ++i) line += static_cast<char>('a' + i % 26);
  // 372 px of text width hold 37 characters of 10 px; the view is 376 px (18.8 rows of 20 px) tall.
  constexpr std::size_t kPerRow = 37;
  struct Case {
    float scroll;
    std::size_t first_row, rows;
  };
  // At 410 px the window runs from 330 to 866 px. Row 16 spans 320 to 340 and is still touched,
  // and row 43 starts at 860, which gives 28 rows. At 1060 px it opens at 980, row 49, and the
  // line ends with row 54, so 6 rows remain.
  const std::vector<Case> cases = {
      {0, 0, 23},      // rows 0..22: the last one starts above 376 + 80 px
      {400, 16, 27},   // four rows above row 20, and down to the row starting before 856 px
      {410, 16, 28},   // half a row further: one more row reaches into the window
      {1060, 49, 6},   // the last rows, and nothing past the end of the line
  };
  for (const Case& c : cases) {
    PaintFixture f(line);
    f.editor.soft_wrap = 1;
    f.paint();
    f.editor.anchor_valid = 0;
    f.editor.smooth_anchor = 1;
    f.editor.scroll_y = c.scroll;
    const DisplayList list = f.paint();
    // The expected rows hold for this exact offset, so the case stops here if painting has moved
    // it.
    ASSERT_FLOAT_EQ(f.editor.scroll_y, c.scroll);
    // These point into list, which has to stay alive while they are used. The primitives
    // themselves are needed because the height of the box is checked too.
    std::vector<const TextPrimitive*> runs;
    std::function<void(const DisplayList&)> walk = [&](const DisplayList& l) {
      for (const TextPrimitive& t : l.texts) runs.push_back(&t);
      for (const LayerPrimitive& layer : l.layers) walk(layer.list);
    };
    walk(list);
    ASSERT_EQ(runs.size(), 1u) << c.scroll;
    // In the last case 6 × 37 = 222 characters are asked for, but 2000 - 1813 = 187 are left;
    // substr cuts the count at the end of the line.
    EXPECT_EQ(runs[0]->text, line.substr(c.first_row * kPerRow, c.rows * kPerRow)) << c.scroll;
    EXPECT_NEAR(runs[0]->box_height * 200, c.rows * 20.0f, 1e-2) << c.scroll;
  }
}

TEST(EditorPainting, ScrollingWithinTheSameBlocksLaysNothingOutAgain) {
  PaintFixture f(lines_of(200));
  f.editor.soft_wrap = 1;
  f.editor.smooth_anchor = 1;
  f.editor.set_focused(true);
  f.paint();
  std::vector<std::string> before;
  collect_texts(f.paint(), before);
  ASSERT_FALSE(before.empty());
  struct Step {
    const char* what;
    std::function<void(VantrelEditor&)> change;
    bool lays_out;
  };
  // The steps change one editor in turn, each starting from the state the last one left. The first
  // three keep the same blocks on screen and must reuse their layouts; the others change the
  // blocks shown, the caret, the selection or the text.
  const std::vector<Step> steps = {
      {"a few px down", [](VantrelEditor& e) { e.scroll_y += 3; }, false},
      {"the caret rectangle asked between paints", [](VantrelEditor& e) { ASSERT_TRUE(e.caret_rect(kWidget, kViewport)); },
       false},
      {"back up", [](VantrelEditor& e) { e.scroll_y -= 3; }, false},
      {"a row down: another block at the bottom", [](VantrelEditor& e) { e.scroll_y += 20; }, true},
      {"the caret moves", [](VantrelEditor& e) { e.cursor = 30; }, true},
      {"a selection", [](VantrelEditor& e) { e.selection_active = 1, e.selection_anchor = 34; }, true},
      {"an edit", [](VantrelEditor& e) { e.insert_text("x"); }, true},
  };
  for (const Step& s : steps) {
    s.change(f.editor);
    f.editor.anchor_valid = 0;  // the offset set here leads
    // The count is taken after the change and before the paint, so it measures layouts made by
    // that paint alone.
    const std::size_t layouts = f.engine->layouts;
    std::vector<std::string> texts;
    collect_texts(f.paint(), texts);
    EXPECT_EQ(f.engine->layouts > layouts, s.lays_out) << s.what;
    ASSERT_TRUE(f.editor.first_visible_block) << s.what;
    EXPECT_EQ(texts.front(), "line " + std::to_string(*f.editor.first_visible_block)) << s.what;
  }
}

// Returns null for an unknown name; the test asserts both icons before it dereferences them.
const vantrel_icon::IconSource* builtin_icon(std::string_view name) {
  for (const auto* icon : vantrel_icon::builtin_icon_catalog())
    if (icon->name() == name) return icon;
  return nullptr;
}

TEST(EditorPainting, ReadProgressIconBobsWhilePendingAndTurnsIntoTheDoneIconAtTheEnd) {
  const auto* pending = builtin_icon("arrowdown");
  const auto* done = builtin_icon("smalltick");
  ASSERT_TRUE(pending && done);
  const vantrel_theme::Theme theme = vantrel_theme::theme();
  struct Case {
    int ms_since_start;
    bool at_end;
    float bob_px;  // downwards from the badge's centre
    float side_px;
    Rgba colour;
    float fade;
  };
  // A quarter period of 1.2 s puts the wave at its height; past 0.45 s the done badge has its full size.
  const std::vector<Case> cases = {{300, false, 2.5f, 24, theme.control_border, 1},
                                   {900, false, -2.5f, 24, theme.control_border, 1},
                                   {1200, false, 0, 24, theme.control_border, 0.78f},
                                   {300, true, 0, 24, theme.danger, 1}};
  for (const Case& c : cases) {
    PaintFixture f(lines_of(200));
    f.editor.read_progress = std::make_unique<ReadProgress>();
    // Starting the animation at the clock's present time makes the later advance equal to the time
    // elapsed.
    f.editor.read_progress->started_at = f.clock.at;
    f.editor.read_progress->pending_icon = pending;
    f.editor.read_progress->done_icon = done;
    f.paint();
    if (c.at_end) {
      // The paint above has to come first, since it works out max_scroll_y. The paint below then
      // sees the end and sets completed_at, from which the done badge's 500 ms are counted.
      f.editor.scroll_y = f.editor.max_scroll_y;
      f.paint();
      ASSERT_TRUE(f.editor.read_progress->completed_at);
      f.clock.advance(std::chrono::milliseconds(500));
    } else {
      f.clock.advance(std::chrono::milliseconds(c.ms_since_start));
    }
    const DisplayList list = f.paint();
    ASSERT_EQ(list.images.size(), 1u) << c.ms_since_start;
    ASSERT_FALSE(list.boxes.empty());
    const ImagePrimitive& icon = list.images[0];
    const BoxPrimitive& badge = list.boxes.back();
    EXPECT_EQ(icon.image, c.at_end ? vantrel_icon::icon_prepare_image(*done, vantrel_icon::icon_size(24, 24)).value()
                                   : vantrel_icon::icon_prepare_image(*pending, vantrel_icon::icon_size(24, 24)).value())
        << "the state's own icon, rasterised at 24 px";
    EXPECT_NEAR(icon.rect.x, badge.rect.x, 1e-5);
    // Y grows upwards, so an icon below the badge's centre has the smaller y and the difference is
    // positive downwards.
    EXPECT_NEAR((badge.rect.y - icon.rect.y) * 200, c.bob_px, 1e-3) << c.ms_since_start;
    EXPECT_NEAR(icon.rect.width * 200, c.side_px, 1e-3);
    EXPECT_EQ(badge.rect.y > 0, !c.at_end) << "pending in the top corner, done in the bottom one";
    for (int i = 0; i < 4; ++i)
      EXPECT_NEAR(icon.tint[i], c.colour[i] * (i == 3 ? c.fade : 1), 1.0f / 255) << c.ms_since_start << " channel " << i;
  }
}

TEST(EditorPainting, GutterShowsNumbersAndSizesOfVisibleLines) {
  // The first line has 1536 bytes, and 1536 / 1024 gives 1.5KB. The three bytes of "end" round to
  // 0.0KB, and the empty line between them gets a number but no size.
  PaintFixture f(std::string(1536, 'x') + "\n\nend");
  f.editor.show_gutter = 1;
  const DisplayList list = f.paint();
  std::vector<std::string> texts;
  collect_texts(list, texts);
  std::size_t gutters = 0;
  for (const BoxPrimitive& b : list.boxes) {
    // The gutter is recognised by its fill alone, so other boxes must not use that colour.
    if (b.fill != f.editor.gutter_background) continue;
    ++gutters;
    EXPECT_EQ(b.corner_radii, (std::array<float, 4>{12, 0, 0, 12})) << "rounded on the two left corners only";
  }
  EXPECT_EQ(gutters, 1u);
  // Three numbers, and labels only for the two non-empty lines, beside the three line texts.
  for (const char* expected : {"1.5KB", "0.0KB", "1", "2", "3"})
    EXPECT_EQ(std::count(texts.begin(), texts.end(), expected), 1) << expected;
  EXPECT_EQ(texts.size(), 8u);
}

TEST(EditorPainting, CaretBlinksOnlyWhileTheEditorAndWindowHaveFocus) {
  PaintFixture f("abc");
  // Paints afresh on each call and counts what the layers hold, both boxes and vertices, so a
  // caret drawn in either form makes a difference.
  auto boxes = [&] {
    const DisplayList list = f.paint();
    std::size_t n = 0;
    for (const LayerPrimitive& l : list.layers) n += l.list.boxes.size() + l.list.vertices.size();
    return n;
  };
  f.editor.set_focused(true);
  const std::size_t shown = boxes();
  f.clock.advance(std::chrono::milliseconds(530));
  EXPECT_LT(boxes(), shown) << "hidden in the second phase";
  // The clock isn't moved back, so by time alone the caret would still be in its hidden phase. It
  // has to show because blinking stops when the window loses focus.
  f.editor.window_focus_changed(false);
  EXPECT_EQ(boxes(), shown) << "steady without window focus";
}

}  // namespace
}  // namespace qim::vantrel_widgets::vantrel_editor
