/*
 * Checks which child arrange_button_input shows and the rectangle it gives it. The first test
 * fills a state by hand for each row of a table, without set_expanded or advance, and compares the
 * placed child's left edge and width in logical px; the second passes a button id that matches no
 * child, or none. Both share children() and kCtx, and expect a child that is not placed to come
 * back hidden with its requested rectangle.
 */
#include <gtest/gtest.h>

#include "vantrel_widgets/vantrelButtonInput/button_input_arrange.h"

namespace qim::vantrel_widgets::vantrel_button_input {
namespace {

// 400 x 100 physical px at scale 1: one logical px is 0.005 units across.
constexpr LayoutContext kCtx{400.0f, 100.0f, 1.0f};
// The ids differ from the positions 0 to 2, so a lookup by index instead of by id would fail.
constexpr WidgetId kButton = 7, kField = 9, kOther = 11;

std::vector<ChildLayout> children() {
  std::vector<ChildLayout> out(3);
  out[0].id = kButton;
  out[0].requested = Rect{0.1f, 0.0f, 0.2f, 0.5f};
  out[1].id = kField;
  out[1].requested = Rect{-0.3f, 0.1f, 0.4f, 0.6f};
  out[2].id = kOther;
  out[2].requested = Rect{0.5f, 0.2f, 0.1f, 0.1f};
  return out;
}

struct Case {
  const char* name;
  bool expanded;
  float progress;
  float inset, collapsed;  // logical px
  bool at_start;
  std::size_t placed;       // index of the placed child
  float min_x_px, width_px; // expected, in logical px from the left edge
};

TEST(ButtonInputArrange, PlacesTheActiveChildAgainstTheChosenEdge) {
  // The control spans 300 px (1.5 units) centred at x = 0.1, 0.8 units high.
  const Rect local{0.1f, 0.05f, 1.5f, 0.8f};
  // With 50 px of inset at both ends, 200 of the 300 px remain. Half open, the width is 40 + 0.5 *
  // (200 - 40) = 120, and anchored at the end its left edge is 300 - 50 - 120 = 130. An inset of
  // 400 is cut to 150, which leaves no width.
  const Case cases[] = {
      {"closed button at the start", false, 0.0f, 50.0f, 40.0f, true, 0, 50.0f, 40.0f},
      {"closed button at the end", false, 0.0f, 50.0f, 40.0f, false, 0, 210.0f, 40.0f},
      {"half open grows from the slot", false, 0.5f, 50.0f, 40.0f, true, 1, 50.0f, 120.0f},
      {"half open at the end", true, 0.5f, 50.0f, 40.0f, false, 1, 130.0f, 120.0f},
      {"collapsed width cut to the span", false, 0.0f, 50.0f, 900.0f, true, 0, 50.0f, 200.0f},
      {"inset at most half the width", true, 1.0f, 400.0f, 40.0f, true, 1, 150.0f, 0.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ButtonInputState s;
    s.expanded = c.expanded;
    s.progress = c.progress;
    s.inset = c.inset;
    s.collapsed_width = c.collapsed;
    s.at_start = c.at_start;
    const auto kids = children();
    const auto out = arrange_button_input(s, kButton, kField, local, kids, kCtx);
    ASSERT_EQ(out.size(), kids.size());
    for (std::size_t i = 0; i < out.size(); ++i) {
      EXPECT_EQ(out[i].shown, i == c.placed);
      if (i != c.placed) {
        EXPECT_EQ(out[i].rect, kids[i].requested);
      }
    }
    const Rect& r = out[c.placed].rect;
    EXPECT_NEAR(kCtx.units_to_px_x(r.min_x() - local.min_x()), c.min_x_px, 1e-3f);
    EXPECT_NEAR(kCtx.units_to_px_x(r.width), c.width_px, 1e-3f);
    EXPECT_FLOAT_EQ(r.y, local.y);
    EXPECT_FLOAT_EQ(r.height, local.height);
  }
}

TEST(ButtonInputArrange, UnknownOrMissingChildChangesNothing) {
  const Rect local{0.0f, 0.0f, 2.0f, 1.0f};
  ButtonInputState s;
  s.collapsed_width = 40.0f;
  const auto kids = children();
  // The state is closed, so the button is the child wanted; an id of 99 or none must not make the
  // field take its place.
  for (const auto& [pinned, expanding] : {std::pair<std::optional<WidgetId>, std::optional<WidgetId>>{99, kField},
                                          {std::nullopt, kField}}) {
    const auto out = arrange_button_input(s, pinned, expanding, local, kids, kCtx);
    ASSERT_EQ(out.size(), kids.size());
    for (std::size_t i = 0; i < out.size(); ++i) {
      EXPECT_FALSE(out[i].shown);
      EXPECT_EQ(out[i].rect, kids[i].requested);
    }
  }
  EXPECT_TRUE(arrange_button_input(s, kButton, kField, local, {}, kCtx).empty());
}

}  // namespace
}  // namespace qim::vantrel_widgets::vantrel_button_input
