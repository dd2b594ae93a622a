/*
 * Tests a box that wraps one content widget: which taps it takes, how it shows selection and
 * focus, and when it asks to be repainted. Each test wraps a small text widget and then reads the
 * box's state or the display list it renders. Highlight and focus ring are seen as extra boxes,
 * the content as a nested layer.
 */
#include <gtest/gtest.h>

#include "vantrel_controller/display_list/display_list.h"
#include "vantrel_widgets/vantrelClickbox/vantrel_clickbox.h"

namespace qim::vantrel_widgets::vantrel_clickbox {
namespace {

const LayoutContext kCtx{200.0f, 200.0f, 1.0f};
// Placed by its centre, so it spans -0.5 to 0.5 across and -0.25 to 0.25 up.
const Rect kBox{0.0f, 0.0f, 1.0f, 0.5f};

// Content that draws one run of text, so nested lists can be told apart.
class Caption final : public VantrelWidget {
 public:
  static constexpr WidgetTypeId kTypeId = widget_type_id("caption");
  WidgetTypeId type_id() const override { return kTypeId; }
  std::string_view type_name() const override { return "caption"; }
  WidgetClass widget_class() const override { return WidgetClass::Leaf; }
  void render(DisplayList& out, const Rect&, const LayoutContext&) override { out.texts.emplace_back("Today"); }
  // Only one flag is set, so the repaint test can tell the content's answer from an all-true or
  // all-false default.
  ViewportChange repaint_on_viewport_change() const override { return {false, true, false}; }
};

TEST(Clickbox, TapsInsideFlipSelectionAndCallBack) {
  VantrelClickbox box(std::make_unique<Caption>());
  int calls = 0;
  box.on_tap = [&](const Rect& r, const LayoutContext&) {
    ++calls;
    EXPECT_EQ(r.width, kBox.width);
    EXPECT_EQ(r.height, kBox.height);
  };
  struct Case {
    float x, y;
    bool handled;
  };
  // Edges count as inside.
  const Case cases[] = {{0.0f, 0.0f, true}, {0.5f, 0.25f, true}, {0.51f, 0.0f, false}, {0.0f, -0.3f, false}};
  // The same box is used for all cases, so the selection carries over: the first hit sets it, the
  // second clears it and the two misses leave it clear, with two calls in total.
  bool expected = false;
  int expected_calls = 0;
  for (const auto& k : cases) {
    EXPECT_EQ(box.tap(k.x, k.y, kBox, kCtx), k.handled);
    EXPECT_EQ(box.pointer_hover(k.x, k.y, kBox, kCtx), k.handled ? CursorKind::Hand : CursorKind::Arrow);
    if (k.handled) expected = !expected, ++expected_calls;
    EXPECT_EQ(box.selected, expected);
  }
  EXPECT_EQ(calls, expected_calls);
  box.on_tap = nullptr;
  EXPECT_TRUE(box.tap(0.0f, 0.0f, kBox, kCtx));  // handled without a callback too
}

// A link that acts on a tap ("Forgot Password?") is a stop of the keys and
// rings itself while focused; a box that does nothing is no stop.
TEST(Clickbox, OneThatActsOnATapTakesTheFocusAndShowsIt) {
  VantrelClickbox idle(std::make_unique<Caption>());
  EXPECT_FALSE(idle.is_focusable());
  VantrelClickbox link(std::make_unique<Caption>());
  link.on_tap = [](const Rect&, const LayoutContext&) {};
  EXPECT_TRUE(link.is_focusable());
  DisplayList rest;
  link.render(rest, kBox, kCtx);
  EXPECT_TRUE(link.set_focused(true));
  // Setting the focus it already has reports no change.
  EXPECT_FALSE(link.set_focused(true));
  DisplayList focused;
  link.render(focused, kBox, kCtx);
  EXPECT_GT(focused.boxes.size(), rest.boxes.size()) << "no ring";
}

TEST(Clickbox, HighlightIsDrawnOnlyWhileSelected) {
  struct Case {
    bool highlight, selected;
    std::size_t boxes;
  };
  // Neither flag draws a box alone; the content's layer is expected in all four cases.
  const Case cases[] = {{false, false, 0}, {false, true, 0}, {true, false, 0}, {true, true, 1}};
  for (const auto& k : cases) {
    VantrelClickbox box(std::make_unique<Caption>());
    box.highlight = k.highlight;
    box.selected = k.selected;
    DisplayList out;
    box.render(out, kBox, kCtx);
    EXPECT_EQ(out.boxes.size(), k.boxes);
    ASSERT_EQ(out.layers.size(), 1u);  // the content, nested
  }
}

TEST(Clickbox, RepaintsWhenItsContentWould) {
  VantrelClickbox box(std::make_unique<Caption>());
  const ViewportChange v = box.repaint_on_viewport_change();
  EXPECT_FALSE(v.physical_size);
  EXPECT_TRUE(v.logical_size);
  EXPECT_FALSE(v.scale);
}

}  // namespace
}  // namespace qim::vantrel_widgets::vantrel_clickbox
