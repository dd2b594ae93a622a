/*
 * Drives a checkbox through pointer, focus and key calls and checks the look it picks, the
 * callbacks it makes, its focus ring and the size of its box.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "vantrel_widgets/vantrelCheckbox/vantrel_checkbox.h"

namespace qim::vantrel_widgets::vantrel_checkbox {
namespace {

// At scale 1 and 400 px, one px is 0.005 units, so kBox is 100 × 40 px.
const LayoutContext kCtx{400, 400, 1};
const Rect kBox{0, 0, 0.5f, 0.2f};

// Pins the precedence of the looks: pressed beats focus, and focus alone looks like hover.
TEST(Checkbox, LookFollowsHoverPressAndFocus) {
  struct Case {
    const char* name;
    bool checked, hover, press, focus;
    CheckboxLook want;
  } cases[] = {
      {"plain", false, false, false, false, CheckboxLook::Unchecked},
      {"focus shows hover", false, false, false, true, CheckboxLook::UncheckedHovered},
      {"focus while pressed shows pressed", true, true, true, true, CheckboxLook::CheckedPressed},
      {"hovered checked", true, true, false, false, CheckboxLook::CheckedHovered},
      {"checked", true, false, false, false, CheckboxLook::Checked},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    VantrelCheckbox b(c.checked);
    b.set_focused(c.focus);
    // A pressed case sends only the press, so its hover flag has no effect.
    if (c.press) b.pointer_down(0, 0, kBox, kCtx);
    else if (c.hover) b.hover_moved(0, 0, kBox, kCtx);
    EXPECT_EQ(b.look(), c.want);
  }
}

TEST(Checkbox, TapAndKeysToggleOnce) {
  VantrelCheckbox b;
  std::vector<bool> seen;
  b.on_change = [&](bool v) { seen.push_back(v); };
  // kBox reaches 0.1 above its centre, so y = 0.5 misses it and must not toggle.
  EXPECT_FALSE(b.tap(0, 0.5f, kBox, kCtx));
  EXPECT_TRUE(b.tap(0, 0, kBox, kCtx));
  EXPECT_TRUE(b.key_action(KeyAction::Space));
  EXPECT_TRUE(b.key_action(KeyAction::Enter));
  EXPECT_FALSE(b.key_action(KeyAction::Escape));
  // Tap, Space and Enter each report once with the new state; the missed tap and Escape add
  // nothing.
  EXPECT_EQ(seen, (std::vector<bool>{true, false, true}));
  EXPECT_TRUE(b.checked);
}

// The box with the focus is ringed, with a label or without, in the
// theme's field focus colour; the others are not.
TEST(Checkbox, TheFocusedBoxDrawsAFocusRing) {
  for (const bool labelled : {true, false}) {
    SCOPED_TRACE(labelled ? "labelled" : "a bare box");
    VantrelCheckbox b;
    if (labelled) b.label = "Tasks";
    // Counts boxes in the ring's colour, whether drawn as a border or as filled sides, so the test
    // does not depend on how the ring is painted.
    const auto ringed = [&](const DisplayList& l) {
      return std::count_if(l.boxes.begin(), l.boxes.end(), [&](const BoxPrimitive& box) {
        const auto& ring = b.focus_ring.left.colour;  // a rounded ring's border, or a square one's sides
        return (box.border_width > 0.0f && box.border == ring) || box.fill == ring;
      });
    };
    DisplayList rest;
    b.render(rest, kBox, kCtx);
    EXPECT_EQ(ringed(rest), 0);
    b.set_focused(true);
    DisplayList focused;
    b.render(focused, kBox, kCtx);
    // At least one, since a square ring may consist of several boxes.
    EXPECT_GE(ringed(focused), 1);
  }
}

TEST(Checkbox, BoxIsLimitedByTheRectangle) {
  VantrelCheckbox b;
  EXPECT_EQ(b.box_rect(kBox, kCtx), kBox);  // no label: the whole rectangle
  b.label = "Remember";
  // Narrower than the 22 px box but taller than it, so only the width is cut and the box is 16 ×
  // 22 px.
  const Rect narrow{0, 0, kCtx.px_to_units_x(16), kCtx.px_to_units_y(30)};
  const Rect box = b.box_rect(narrow, kCtx);
  EXPECT_NEAR(box.width, kCtx.px_to_units_x(16), 1e-6);
  EXPECT_NEAR(box.height, kCtx.px_to_units_y(22), 1e-6);
  EXPECT_NEAR(box.min_x(), narrow.min_x(), 1e-6);
}

}  // namespace
}  // namespace qim::vantrel_widgets::vantrel_checkbox
