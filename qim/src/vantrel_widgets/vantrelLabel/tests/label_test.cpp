/*
 * Checks the label directly through its render, scroll and tap calls, and once inside a
 * controller. Scrolling tests render first, because that call computes the furthest offset that
 * later wheel and drag steps are clamped to. Boxes are given by their centre in units that span 2
 * across the window, so with this context 500 px make one unit. Tap tests count callback runs
 * through captured locals.
 */
#include <gtest/gtest.h>

#include "vantrel_controller/controller_table.h"
#include "vantrel_controller/layout.h"
#include "vantrel_controller/pointer.h"
#include "vantrel_widgets/vantrelLabel/vantrel_label.h"

namespace qim::vantrel_widgets::vantrel_label {
namespace {

const LayoutContext kCtx{1000.0f, 1000.0f, 1.0f};  // 1 logical px = 0.002 units

// The no-break space and the ideographic space both end a word, and leading blanks stay without
// counting as one. Full stops at the cut survive when no ellipsis is asked for.
TEST(LabelText, Truncation) {
  struct Case {
    const char* text;
    Truncation how;
    std::uint64_t count;
    bool ellipsis;
    const char* want;
  } cases[] = {
      {"Hello brave new world", Truncation::Words, 2, true, "Hello brave..."},
      {"Hello brave new world", Truncation::Characters, 5, true, "Hello..."},
      {"Hello brave new world", Truncation::Words, 2, false, "Hello brave"},
      {"Hello brave new world", Truncation::Words, 4, true, "Hello brave new world"},
      {"Hello brave new world", Truncation::Characters, 99, true, "Hello brave new world"},
      {"Wait...   more", Truncation::Words, 1, true, "Wait..."},
      {"Wait...   more", Truncation::Words, 1, false, "Wait..."},
      {"Hello", Truncation::Characters, 0, true, "..."},
      {"  lead\u00A0and\u3000wide", Truncation::Words, 2, true, "  lead\u00A0and..."},
      {"caf\u00E9 au lait", Truncation::Characters, 4, true, "caf\u00E9..."},
      {"one\ttwo", Truncation::None, 0, true, "one\ttwo"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(shown_text(c.text, c.how, c.count, c.ellipsis), c.want);
  }
}

VantrelLabel scrolling_label(std::string text) {
  VantrelLabel l(std::move(text));
  l.scrollable = true;
  return l;
}

// A bound of 0 makes the label refuse the wheel, yet its text is still drawn in the clipped layer.
TEST(Label, TextThatFitsNeverScrolls) {
  VantrelLabel l = scrolling_label("Short");
  DisplayList list;
  l.render(list, Rect{0, 0, 0.6f, 0.2f}, kCtx);
  EXPECT_EQ(l.max_scroll_offset, 0.0f);
  EXPECT_FALSE(l.wants_direct_wheel());
  EXPECT_FALSE(l.scroll_by_wheel(0.1f, kCtx));
  ASSERT_EQ(list.layers.size(), 1u);
  EXPECT_EQ(list.layers[0].layer_id, VantrelLabel::kTextPart);
  EXPECT_EQ(list.layers[0].clip, 1);
  ASSERT_EQ(list.layers[0].list.texts.size(), 1u);
  EXPECT_EQ(list.layers[0].list.texts[0].text, "Short");
}

TEST(Label, TallTextScrollsUpToItsEnd) {
  std::string long_text;
  for (int i = 0; i < 30; ++i) long_text += "word" + std::to_string(i) + " ";
  VantrelLabel l = scrolling_label(long_text);
  l.padding_top = 10;
  DisplayList list;
  const Rect box{0, 0, 0.2f, 0.1f};  // 100 × 50 px
  l.render(list, box, kCtx);
  // The 10 px top padding leaves 40 px for the text, so a bound above 40 means a block more than
  // 80 px tall.
  ASSERT_GT(l.max_scroll_offset, 40.0f);
  EXPECT_TRUE(l.wants_direct_wheel());
  // 0.01 units × 500 px × 1.85 = 9.25 px.
  ASSERT_TRUE(l.scroll_by_wheel(0.01f, kCtx));
  EXPECT_NEAR(l.scroll_offset, 9.25f, 1e-3);
  const OwnShift shift = *l.take_own_shift();
  EXPECT_EQ(shift.part, VantrelLabel::kTextPart);
  EXPECT_NEAR(shift.dy, 9.25f / 500.0f, 1e-6);
  // Taking the shift empties it, so the same movement is not handed out twice.
  EXPECT_FALSE(l.take_own_shift());

  // Ten units ask for 9250 px, so the step is clamped to the bound; a further push the same way
  // moves nothing and returns false.
  EXPECT_TRUE(l.scroll_by_drag(10.0f, kCtx));
  EXPECT_EQ(l.scroll_offset, l.max_scroll_offset);
  EXPECT_FALSE(l.scroll_by_drag(1.0f, kCtx));
  EXPECT_TRUE(l.scroll_by_drag(-0.01f, kCtx));

  l.scroll_lock = true;
  EXPECT_FALSE(l.wants_direct_wheel());
  EXPECT_FALSE(l.scroll_by_drag(-0.01f, kCtx));

  // The drawn block is raised by the whole-pixel offset.
  l.scroll_lock = false;
  l.scroll_offset = 20.0f;
  DisplayList moved;
  l.render(moved, box, kCtx);
  const LayerPrimitive& layer = moved.layers.at(0);
  // The inner box is 0.1 - 0.02 = 0.08 units high, so its top edge lies at 0.04 and 20 px of
  // scrolling raise the text to 0.08.
  EXPECT_NEAR(layer.rect.height, 0.08f, 1e-6);
  EXPECT_NEAR(layer.list.texts.at(0).origin_y, 0.04f + 20 * 0.002f, 1e-6);
}

TEST(Label, TapCallsItsCallbackOnlyInside) {
  VantrelLabel l("Open");
  const Rect r{0, 0, 0.4f, 0.1f};
  EXPECT_FALSE(l.tap(0, 0, r, kCtx));  // no callback: the tap goes on to the widgets below
  EXPECT_EQ(l.pointer_hover(0, 0, r, kCtx), CursorKind::Arrow);
  EXPECT_EQ(l.accessible().role, AccessibleRole::Label);
  int taps = 0;
  l.on_tap = [&] { ++taps; };
  // A screen reader can press what a tap acts on: the label reads as a button.
  EXPECT_EQ(l.accessible().role, AccessibleRole::PushButton);
  EXPECT_EQ(l.accessible().name, "Open");
  EXPECT_TRUE(l.tap(0.2f, 0.05f, r, kCtx));  // the edge counts
  EXPECT_FALSE(l.tap(0.3f, 0, r, kCtx));
  EXPECT_EQ(taps, 1);
  EXPECT_EQ(l.pointer_hover(0, 0, r, kCtx), CursorKind::Hand);
}

TEST(Label, CallbackMayTouchItsOwnLabel) {
  VantrelLabel l("Again");
  const Rect r{0, 0, 0.4f, 0.1f};
  int outer = 0, inner = 0, replaced = 0;
  l.on_tap = [&] {
    ++outer;
    // The callback is moved out of the label while it runs, so the nested tap finds none and
    // returns false.
    EXPECT_FALSE(l.tap(0, 0, r, kCtx));  // no recursion into itself
    ++inner;
  };
  EXPECT_TRUE(l.tap(0, 0, r, kCtx));
  EXPECT_TRUE(l.tap(0, 0, r, kCtx));  // put back after the call
  EXPECT_EQ(outer, 2);
  EXPECT_EQ(inner, 2);
  // The first tap installs the counting callback and the second runs it; putting the old one back
  // would leave replaced at 0.
  l.on_tap = [&] { l.on_tap = [&] { ++replaced; }; };
  EXPECT_TRUE(l.tap(0, 0, r, kCtx));
  EXPECT_TRUE(l.tap(0, 0, r, kCtx));
  EXPECT_EQ(replaced, 1);  // the replacement stays
}

TEST(Label, ControllerRoutesTapsAndMeasuresWidth) {
  using namespace vantrel_controller;
  auto c = controller_new(kCtx);
  int taps = 0;
  auto label = std::make_unique<VantrelLabel>("Calendar");
  label->padding_left = 8;
  label->on_tap = [&] { ++taps; };
  const WidgetId id = controller_insert_widget(*c, std::nullopt, Rect{0.5f, 0.5f, 0.4f, 0.1f}, {}, std::move(label));
  controller_ensure_layout(*c);
  EXPECT_TRUE(controller_dispatch_tap(*c, {0.5f, 0.5f}));
  EXPECT_EQ(taps, 1);
  EXPECT_FALSE(controller_dispatch_tap(*c, {-0.5f, -0.5f}));
  const float width = *controller_intrinsic_width(*c, id);
  auto* l = controller_widget_as<VantrelLabel>(*c, id);
  l->truncation = Truncation::Characters;
  l->truncation_count = 3;
  l->ellipsis = true;
  // Three characters and the dots, "Cal...", measure narrower than the whole word; the width is
  // asked anew after the fields change.
  EXPECT_LT(*controller_intrinsic_width(*c, id), width);
  EXPECT_GT(width, 8.0f);
}

}  // namespace
}  // namespace qim::vantrel_widgets::vantrel_label
