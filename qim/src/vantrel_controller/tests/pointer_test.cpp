/*
 * Checks which widget receives a pointer event, in which order events arrive, and how press,
 * focus, hover and scrolling affect one another. Each test mounts probes and builds the scene,
 * because hit testing needs arranged rects, and then sends points in window units, where the
 * centre is 0 and the edges are at ±1. The outcome is read from the controller's fields and from
 * the shared journal. Tests that compare whole call lists clear the journal after the build, as
 * drawing and arranging leave entries in it too.
 */
#include "vantrel_controller/pointer.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "probe_widget.h"
#include "vantrel_controller/focus.h"
#include "vantrel_controller/scene_build.h"
#include "vantrel_controller/scrolling.h"

namespace qim::vantrel_controller {
namespace {

using testing::Fixture;
using testing::Probe;

const Rect kFull{0, 0, 2, 2};

// Default props with the hit mode set. In the tests below, mode 0 or 1 is passed over, 2 stops the
// event even when unhandled, and 3 stops it only when the widget handles it.
LayoutProps hit(std::uint8_t mode) {
  LayoutProps p;
  p.hit_mode = mode;
  return p;
}

// Two stacked widgets: `below` is a root, `above` a later root over it.
struct Stack {
  // Owns the controller and through it both widgets, so the two pointers are good for as long as
  // this member lives.
  Fixture f;
  Probe* below;
  Probe* above;
  // The lower widget always handles taps, so if it hears nothing, the upper one stopped the tap.
  // Mount order decides the stacking: a root mounted later lies above the earlier ones.
  Stack(std::uint8_t above_mode, bool above_handles) {
    below = &f.mount(std::nullopt, kFull, hit(3), [](Probe& p) { p.handles_tap = true; });
    above = &f.mount(std::nullopt, {0, 0, 1, 1}, hit(above_mode), [&](Probe& p) { p.handles_tap = above_handles; });
    controller_build_scene(*f.c);
  }
};

TEST(Pointer, HitModesDecideWhoGetsTheTap) {
  struct Case {
    std::uint8_t mode;
    bool above_handles;
    bool below_tapped;
    bool above_tapped;
  } cases[] = {
      {0, true, true, false},   // never a target itself
      {1, true, true, false},
      {2, false, false, true},  // opaque: stops even unhandled
      {2, true, false, true},
      {3, false, true, true},   // falls through when unhandled
      {3, true, false, true},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(::testing::Message() << int(k.mode) << " " << k.above_handles);
    Stack s(k.mode, k.above_handles);
    controller_dispatch_tap(*s.f.c, {0.5f, 0.5f});  // exactly on the upper widget's corner
    // Reports whether the tap was offered, not whether it was handled: a probe writes the entry
    // before it gives its answer.
    auto tapped = [](const Probe& p) {
      const auto calls = p.calls();
      return std::find(calls.begin(), calls.end(), "tap") != calls.end();
    };
    EXPECT_EQ(tapped(*s.below), k.below_tapped);
    EXPECT_EQ(tapped(*s.above), k.above_tapped);
  }
}

TEST(Pointer, UnhandledTapOnOpaqueWidgetClearsFocus) {
  Stack s(2, false);
  // Set after mounting, which is early enough because the controller is asked to focus the widget
  // only afterwards.
  s.below->focusable = true;
  controller_focus_widget(*s.f.c, s.below->id);
  // The point lies on the upper widget, which refuses the tap but stops it, so the focused widget
  // below never gets the tap and loses the focus all the same.
  controller_dispatch_tap(*s.f.c, {0, 0});
  EXPECT_FALSE(s.f.c->focused);
}

TEST(Pointer, HandledTapMovesFocusOnlyFromWidgetsThatCanHoldIt) {
  struct Case {
    bool focusable, tap_focus;
    bool text_keeps_focus, tapped_gets_focus;
  } cases[] = {
      {false, false, true, false},  // a toolbar acting on the focused text
      {true, false, false, false},  // a button: the text loses focus
      {true, true, false, true},    // a field focused by taps
  };
  for (const Case& k : cases) {
    Fixture f;
    // The two widgets lie apart, y from 0.25 to 0.75 and from -0.75 to -0.25, so the tap at -0.5
    // cannot touch the text itself.
    Probe& text = f.mount(std::nullopt, {0, 0.5f, 2, 0.5f}, hit(3), [](Probe& p) { p.focusable = true; });
    Probe& tapped = f.mount(std::nullopt, {0, -0.5f, 2, 0.5f}, hit(3), [&](Probe& p) {
      p.handles_tap = true;
      p.focusable = k.focusable;
      p.tap_focus = k.tap_focus;
    });
    controller_build_scene(*f.c);
    controller_focus_widget(*f.c, text.id);
    // Removes the text's own focus entry; the journal is shared, so this clears it for both
    // widgets.
    text.journal->clear();
    EXPECT_TRUE(controller_dispatch_tap(*f.c, {0, -0.5f}));
    EXPECT_EQ(f.c->focused == text.id, k.text_keeps_focus);
    EXPECT_EQ(f.c->focused == tapped.id, k.tapped_gets_focus);
    // A button's action comes after the field let go, so that what was typed
    // there is committed when the action reads it.
    if (!k.focusable || k.tap_focus) continue;
    const auto& j = *text.journal;
    // The id is part of the entry, which keeps the two widgets apart in the shared journal. Both
    // iterators point into the same vector, so comparing them compares the order of the calls.
    const auto blur = std::find(j.begin(), j.end(), "blur#" + std::to_string(text.id));
    const auto tap = std::find(j.begin(), j.end(), "tap#" + std::to_string(tapped.id));
    ASSERT_NE(blur, j.end());
    ASSERT_NE(tap, j.end());
    EXPECT_LT(blur, tap) << "the button acted before the field lost the focus";
  }
}

TEST(Pointer, PressDragReleaseAndTapReachThePressedWidget) {
  Fixture f;
  Probe& list = f.mount(std::nullopt, kFull, hit(3));
  Probe& row = f.mount(list.id, {0, 0, 2, 0.5f}, hit(3), [](Probe& p) {
    p.accepts_press = true;
    p.handles_tap = true;
  });
  controller_build_scene(*f.c);
  f.journal->clear();
  EXPECT_TRUE(controller_pointer_down(*f.c, {0.1f, 0.1f}, false));
  EXPECT_EQ(f.c->pressed, row.id);
  // 0.1 units is 40 px, well over the scrolling threshold, but the list does not accept drag
  // scrolling, so the row keeps the press.
  EXPECT_TRUE(controller_pointer_drag(*f.c, {0.2f, 0.1f}));
  // Pressed with false and released with true, yet the row hears up0 to match its down0. The
  // result is false because the row does not consume the release, which leaves the tap to be sent.
  EXPECT_FALSE(controller_pointer_up(*f.c, {0.2f, 0.1f}, true));  // the press's button is reported
  EXPECT_TRUE(controller_dispatch_tap(*f.c, {0.2f, 0.1f}));
  EXPECT_EQ(row.calls(), (std::vector<std::string>{"down0", "drag", "up0", "tap"}));
  EXPECT_TRUE(list.calls().empty());
}

TEST(Pointer, DragPastEightPixelsCancelsThePressAndScrollsTheContainer) {
  Fixture f;
  Probe& list = f.mount(std::nullopt, kFull, hit(3), [](Probe& p) {
    p.reports_metrics = p.drag_scroll = p.takes_scroll = true;
  });
  Probe& row = f.mount(list.id, {0, 0, 2, 0.5f}, hit(3), [](Probe& p) { p.accepts_press = true; });
  controller_build_scene(*f.c);
  f.journal->clear();
  ASSERT_TRUE(controller_pointer_down(*f.c, {0, 0}, false));
  // Height is the axis that scrolls: 8 px / 600 × 2 is about 0.0267 units, so the two drags below
  // reach 4 px and 12 px.
  const float eight_px = 8.0f / 600.0f * 2.0f;
  EXPECT_TRUE(controller_pointer_drag(*f.c, {0, eight_px * 0.5f}));  // below the threshold: the row drags
  EXPECT_EQ(f.c->pressed, row.id);
  EXPECT_TRUE(controller_pointer_drag(*f.c, {0, eight_px * 1.5f}));
  // The press is withdrawn as the scroll starts, so the row gets leave and cancel and no release.
  EXPECT_FALSE(f.c->pressed);
  EXPECT_EQ(f.c->scroll_gesture.state, GestureState::Dragging);
  EXPECT_FLOAT_EQ(list.scrolled, eight_px * 1.5f);  // the whole movement since the press
  EXPECT_TRUE(controller_pointer_up(*f.c, {0, eight_px * 1.5f}, false));  // consumed: no tap follows
  EXPECT_EQ(row.calls(), (std::vector<std::string>{"down0", "drag", "leave", "cancel"}));
  const auto lc = list.calls();
  // Searched for rather than compared as a whole list, since the list also has entries for the
  // gesture's start and the scrolling.
  EXPECT_NE(std::find(lc.begin(), lc.end(), "gesture_end"), lc.end());
}

TEST(Pointer, PressedWidgetThatRefusesToYieldKeepsThePress) {
  Fixture f;
  Probe& list = f.mount(std::nullopt, kFull, hit(3), [](Probe& p) {
    p.reports_metrics = p.drag_scroll = p.takes_scroll = true;
  });
  Probe& slider = f.mount(list.id, {0, 0, 2, 0.5f}, hit(3), [](Probe& p) {
    p.accepts_press = true;
    // The controller asks this before it takes a press away for scrolling; a refusal leaves the
    // drag with the slider.
    p.allows_cancel = false;
  });
  controller_build_scene(*f.c);
  controller_pointer_down(*f.c, {0, 0}, false);
  // 0.2 and 0.3 units are 60 px and 90 px, both far past eight. The second drag shows that the
  // refusal still holds as the pointer goes on.
  controller_pointer_drag(*f.c, {0, 0.2f});
  controller_pointer_drag(*f.c, {0, 0.3f});
  EXPECT_EQ(f.c->pressed, slider.id);
  EXPECT_EQ(list.scrolled, 0.0f);
  EXPECT_EQ(f.c->scroll_gesture.state, GestureState::None);
}

TEST(Pointer, HoverMovesSendLeaveBeforeHover) {
  Fixture f;
  Probe& left = f.mount(std::nullopt, {-0.5f, 0, 1, 2});
  Probe& right = f.mount(std::nullopt, {0.5f, 0, 1, 2});
  controller_build_scene(*f.c);
  f.journal->clear();
  // A drag with nothing pressed acts as a hover move. The widgets meet at x = 0, so -0.5 is in the
  // left one and 0.6 in the right.
  controller_pointer_drag(*f.c, {-0.5f, 0});
  controller_pointer_drag(*f.c, {0.6f, 0});
  // The old widget is told to leave and to cancel before the new one hears of the pointer, so two
  // widgets never count as hovered at once.
  EXPECT_EQ(*f.journal, (std::vector<std::string>{"hover#" + std::to_string(left.id), "leave#1", "cancel#1",
                                                  "hover#" + std::to_string(right.id)}));
  EXPECT_EQ(controller_pointer_move(*f.c, {0.6f, 0}), CursorKind::Hand);
  // Hand is the probe's own answer; a point outside every widget falls back to the arrow.
  EXPECT_EQ(controller_pointer_move(*f.c, {5, 5}), CursorKind::Arrow);
}

TEST(Pointer, LongPressReachesOneSelectableWidgetOnce) {
  Fixture f;
  Probe& outer = f.mount(std::nullopt, kFull, hit(3), [](Probe& p) {
    p.selectable = p.handles_long_press = true;
  });
  Probe& field = f.mount(outer.id, {0, 0, 1, 1}, hit(3), [](Probe& p) {
    p.selectable = p.handles_long_press = p.focusable = true;
  });
  Probe& plain = f.mount(field.id, {0, 0, 0.5f, 0.5f}, hit(3), [](Probe& p) { p.handles_long_press = true; });
  controller_build_scene(*f.c);
  EXPECT_TRUE(controller_dispatch_long_press(*f.c, {0, 0}));
  // Counts instead of searching, so a widget offered the press twice would fail the test.
  auto count = [](const Probe& p) {
    const auto calls = p.calls();
    return std::count(calls.begin(), calls.end(), "long_press");
  };
  EXPECT_EQ(count(plain), 0);  // not selectable: never offered
  // The search goes outwards from the innermost widget under the point. The field is the first
  // selectable one and handles the press, so the outer widget is not asked, and being focusable
  // the field takes the focus as well.
  EXPECT_EQ(count(field), 1);
  EXPECT_EQ(count(outer), 0);
  EXPECT_EQ(f.c->focused, field.id);
}

// A selection handle hands its drag to the text widget it belongs to.
class Handle : public Probe {
 public:
  using Probe::Probe;
  // Stays 0 until the test fills it in, after the text has been mounted and has its id.
  WidgetId owner = 0;
  // Answers the same target for every drag, whatever the pointer's position: the point 0.25, 0 in
  // window units and handle number 1.
  std::optional<vantrel_widgets::DragTarget> take_drag_target() override {
    return vantrel_widgets::DragTarget{owner, 0.25f, 0.0f, 1};
  }
};

class Text : public Probe {
 public:
  using Probe::Probe;
  // One entry a call: the handle's number as a float, followed by x and y as the widget received
  // them.
  std::vector<std::array<float, 3>> moves;
  bool move_selection_handle(std::uint8_t handle, float x, float y) override {
    moves.push_back({static_cast<float>(handle), x, y});
    return true;
  }
};

TEST(Pointer, HandleDragMovesTheOwnersSelectionInItsOwnCoordinates) {
  Fixture f;
  auto text = std::make_unique<Text>(f.journal);
  // Ownership goes to the controller in the next step, but the object stays where it is, so this
  // reference can still be used.
  Text& t = *text;
  controller_insert_widget(*f.c, std::nullopt, {0.5f, 0, 1, 0.5f}, {}, std::move(text));
  auto handle = std::make_unique<Handle>(f.journal);
  // Has to come after the text was inserted, because inserting is what gives it an id.
  handle->owner = t.id;
  handle->accepts_press = true;
  const WidgetId h = controller_insert_widget(*f.c, std::nullopt, {-0.5f, 0, 0.2f, 0.2f}, {}, std::move(handle));
  controller_build_scene(*f.c);
  ASSERT_TRUE(controller_pointer_down(*f.c, {-0.5f, 0}, false));
  EXPECT_EQ(f.c->pressed, h);
  EXPECT_TRUE(controller_pointer_drag(*f.c, {-0.45f, 0}));
  ASSERT_EQ(t.moves.size(), 1u);
  // The x is the target's 0.25 less the text's centre of 0.5; the pointer's own position of -0.45
  // plays no part.
  EXPECT_EQ(t.moves[0], (std::array<float, 3>{1, -0.25f, 0}));  // 0.25 in the window is -0.25 from its centre
  EXPECT_TRUE(f.entry(t.id).widget_scene_dirty);
}

TEST(Pointer, ClippingParentHidesChildrenOutsideItsClip) {
  Fixture f;
  // Mode 0 keeps the viewport from being a target itself, so a miss on the child gives no target
  // at all.
  LayoutProps clip = hit(0);
  clip.clip_children = 1;
  Probe& viewport = f.mount(std::nullopt, {0, 0, 1, 1}, clip, [](Probe& p) { p.clips = true; });
  Probe& child = f.mount(viewport.id, {0, 0, 2, 2}, hit(3), [](Probe& p) { p.handles_tap = true; });
  controller_build_scene(*f.c);
  EXPECT_EQ(controller_topmost_target(*f.c, {0.2f, 0.2f}), child.id);
  // The child's rect reaches to 1 and covers 0.8, but the viewport ends at 0.5 and cuts it off
  // there.
  EXPECT_FALSE(controller_topmost_target(*f.c, {0.8f, 0.8f}));
}

}  // namespace
}  // namespace qim::vantrel_controller
