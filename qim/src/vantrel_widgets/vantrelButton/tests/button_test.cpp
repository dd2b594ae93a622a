/*
 * Drives a button directly, and in two tests through a controller, and checks its input handling,
 * timing, measurements and drawing. Time comes from the clock callback, which Clocked replaces so
 * that a test can step it by hand. Input and direct field changes alter the button's state,
 * render() turns that state into a display list, and next_deadline() tells when the look changes
 * next. Box counts are compared with a button at rest, so they do not depend on how many boxes its
 * face takes.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "vantrel_controller/controller_table.h"
#include "vantrel_controller/focus.h"
#include "vantrel_controller/layout.h"
#include "vantrel_controller/pointer.h"
#include "vantrel_icon/icon_catalog.h"
#include "vantrel_icon/linear_colour.h"
#include "vantrel_widgets/vantrelButton/vantrel_button.h"
#include "vantrel_widgets/vantrelText/fitted_label.h"
#include "vantrel_widgets/vantrelText/text_request.h"

namespace qim::vantrel_widgets::vantrel_button {
namespace {

using namespace std::chrono;
const LayoutContext kCtx{1000.0f, 1000.0f, 1.0f};  // 1 logical px = 0.002 units
// 200 by 50 logical px, centred on the origin, so the edges lie at ±0.2 and ±0.05.
const Rect kLocal{0, 0, 0.4f, 0.1f};

/// A button on a test clock.
struct Clocked {
  Instant now{seconds(1000)};
  VantrelButton button{"Save"};
  // The callback holds this object's address, so a Clocked must stay where it was built; a copy's
  // button would go on reading the first object's time.
  Clocked() { button.clock = [this] { return now; }; }
};

TEST(Button, ArmedButtonAcceptsTapsOnlyAfterItsConfirmation) {
  // The confirmation lasts 1600 ms from the arming instant and its end counts as active: 1590 ms
  // still refuses the tap, 1600 ms accepts it. An instant that lies ahead (-10 ms) refuses as
  // well.
  struct Case {
    milliseconds after;
    bool fires;
  } cases[] = {{milliseconds(-10), false}, {milliseconds(0), false}, {milliseconds(1590), false},
               {milliseconds(1600), true}, {milliseconds(5000), true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.after.count());
    Clocked t;
    int taps = 0;
    t.button.on_tap = [&](const Rect&) { ++taps; };
    t.button.activation_mode = ActivationMode::Armed;
    t.button.arming_instant = t.now;
    t.now += c.after;
    EXPECT_EQ(t.button.tap(0, 0, kLocal, kCtx), c.fires);
    EXPECT_EQ(taps, c.fires ? 1 : 0);
    // Focus follows the same gate as taps, so the keyboard cannot reach a button that is still
    // confirming.
    EXPECT_EQ(t.button.is_focusable(), c.fires);
  }
  Clocked unarmed;
  unarmed.button.activation_mode = ActivationMode::Armed;  // armed without an instant: never active
  EXPECT_FALSE(unarmed.button.tap(0, 0, kLocal, kCtx));
}

TEST(Button, InstantsAtTheEndsOfTheClockNeverOverflow) {
  Clocked t;
  t.button.activation_mode = ActivationMode::Armed;
  // The time since this instant is too large for the clock's duration, yet it must count as long
  // past: active, with nothing left to wait for.
  t.button.arming_instant = Instant::min();
  EXPECT_TRUE(t.button.is_active());
  EXPECT_FALSE(t.button.next_deadline());
  // Adding 1600 ms to this instant would pass the end of the clock, so the deadline has to stop at
  // max(). The time set next is 990 µs after arming, still inside the confirmation.
  t.button.arming_instant = Instant::max() - milliseconds(1);
  t.now = Instant::max() - microseconds(10);
  EXPECT_FALSE(t.button.is_active());
  EXPECT_EQ(*t.button.next_deadline(), Instant::max());
  // The next busy frame is due in 16 ms but the clock has 10 µs left, so this deadline is held at
  // max() too.
  t.button.activation_mode = ActivationMode::Busy;
  EXPECT_EQ(*t.button.next_deadline(), Instant::max());
}

TEST(Button, Deadlines) {
  Clocked t;
  EXPECT_FALSE(t.button.next_deadline());
  t.button.attention = true;
  EXPECT_EQ(*t.button.next_deadline() - t.now, milliseconds(33));
  // Disabling stops the attention pulse, and with it the wakeups every 33 ms.
  t.button.enabled = false;
  EXPECT_FALSE(t.button.next_deadline());
  // The button is still disabled here, and the busy animation asks for frames all the same.
  t.button.activation_mode = ActivationMode::Busy;
  EXPECT_EQ(*t.button.next_deadline() - t.now, milliseconds(16));
  // The deadline counts from the present time and not from when the button became busy, so a long
  // gap leaves no backlog of frames.
  t.now += seconds(7);
  EXPECT_EQ(*t.button.next_deadline() - t.now, milliseconds(16));
  t.button.activation_mode = ActivationMode::Armed;
  t.button.arming_instant = t.now + seconds(1);
  EXPECT_EQ(*t.button.next_deadline() - t.now, milliseconds(16));  // busy until armed
  // Now 500 ms past the arming instant: the confirmation is a still picture, so one wakeup at its
  // end, 1100 ms ahead, replaces the 16 ms frames.
  t.now += milliseconds(1500);
  EXPECT_EQ(*t.button.next_deadline(), *t.button.arming_instant + milliseconds(1600));
}

TEST(Button, PressHoverAndReleaseFollowThePointer) {
  VantrelButton b("Go");
  EXPECT_TRUE(b.pointer_down(0.2f, 0.05f, kLocal, kCtx));  // the edge counts as inside
  EXPECT_TRUE(b.pressed && b.hovered);
  EXPECT_TRUE(b.take_redraw_request());
  EXPECT_TRUE(b.button_dragged(0.9f, 0.9f, 0.5f, 0.5f, kLocal, kCtx, PointerButton::Primary));
  EXPECT_FALSE(b.pressed || b.hovered);
  // Still outside, so nothing changes and the move reports false.
  EXPECT_FALSE(b.pointer_moved(0.5f, 0.5f, kLocal, kCtx));
  b.pointer_moved(0, 0, kLocal, kCtx);
  EXPECT_FALSE(b.pointer_up(0, 0, kLocal, kCtx));  // never consumed
  // Release ends the press but not the hover, as the pointer is still over the button. That
  // leftover hover is what the first pointer_cancel below clears; the second finds nothing to
  // clear and returns false.
  EXPECT_TRUE(b.hovered);
  EXPECT_FALSE(b.pressed);
  EXPECT_TRUE(b.pointer_cancel(kLocal, kCtx));
  EXPECT_FALSE(b.pointer_cancel(kLocal, kCtx));
  EXPECT_EQ(b.pointer_hover(0, 0, kLocal, kCtx), CursorKind::Hand);
  EXPECT_EQ(b.pointer_hover(1, 0, kLocal, kCtx), CursorKind::Arrow);
  b.hover_moved(0, 0, kLocal, kCtx);
  EXPECT_TRUE(b.pointer_leave());
  EXPECT_FALSE(b.pointer_leave());
}

TEST(Button, DisabledButtonIgnoresEveryPointerOperation) {
  VantrelButton b("Off");
  b.enabled = false;
  int taps = 0;
  b.on_tap = [&](const Rect&) { ++taps; };
  EXPECT_FALSE(b.pointer_down(0, 0, kLocal, kCtx));
  EXPECT_FALSE(b.pointer_moved(0, 0, kLocal, kCtx));
  EXPECT_FALSE(b.hover_moved(0, 0, kLocal, kCtx));
  EXPECT_FALSE(b.pointer_up(0, 0, kLocal, kCtx));
  EXPECT_FALSE(b.tap(0, 0, kLocal, kCtx));
  EXPECT_FALSE(b.set_focused(true));
  EXPECT_EQ(b.pointer_hover(0, 0, kLocal, kCtx), CursorKind::Arrow);
  EXPECT_FALSE(b.hovered || b.pressed || b.focused);
  // No field changed, so no redraw may be asked for either.
  EXPECT_FALSE(b.take_redraw_request());
  EXPECT_EQ(taps, 0);
}

TEST(Button, ToggleFlipsOnEveryTapAndShowsItsLabel) {
  VantrelButton b("Show");
  b.toggled_label = "Hide";
  b.is_toggle = true;
  // No on_tap is set: the tap still flips the toggle and reports that it was handled.
  EXPECT_TRUE(b.tap(0, 0, kLocal, kCtx));
  EXPECT_TRUE(b.toggled);
  DisplayList list;
  b.render(list, kLocal, kCtx);
  ASSERT_EQ(list.texts.size(), 1u);
  EXPECT_EQ(list.texts[0].text, "Hide");
  EXPECT_EQ(list.texts[0].colour, b.style.label_emphasis_colour);
  // The first box is the button's face. The toggled decoration is uniform, so its top side stands
  // for all four.
  EXPECT_EQ(list.boxes.at(0).border, b.style.toggled_decoration.top.colour);
  EXPECT_TRUE(b.tap(0, 0, kLocal, kCtx));
  EXPECT_FALSE(b.toggled);
}

TEST(Button, CallbackMayChangeItsOwnButton) {
  using namespace vantrel_controller;
  // The callback below assigns a new on_tap to the button that is running it. The button must
  // therefore not depend on the stored function staying alive until the call returns.
  auto c = controller_new(kCtx);
  const WidgetId id = controller_insert_widget(*c, std::nullopt, Rect{0.3f, 0.3f, 0.4f, 0.1f}, {},
                                               std::make_unique<VantrelButton>("Send"));
  controller_ensure_layout(*c);
  int first = 0, second = 0;
  controller_widget_as<VantrelButton>(*c, id)->on_tap = [&, id](const Rect& r) {
    ++first;
    // The callback gets the rectangle in the button's own coordinates, centred on 0,0, and not the
    // 0.3, 0.3 where it was placed.
    EXPECT_EQ(r, (Rect{0, 0, 0.4f, 0.1f}));
    auto* self = controller_widget_as<VantrelButton>(*c, id);
    self->label = "Sent";
    self->on_tap = [&](const Rect&) { ++second; };
  };
  // Press and release as the runtime routes them: the unconsumed release becomes a tap.
  const auto click = [&] {
    ASSERT_TRUE(controller_pointer_down(*c, {0.3f, 0.3f}, false));
    ASSERT_FALSE(controller_pointer_up(*c, {0.3f, 0.3f}, false));
    EXPECT_TRUE(controller_dispatch_tap(*c, {0.3f, 0.3f}));
  };
  click();
  click();
  // The first click runs the old callback and the second its replacement, so each count is 1; a
  // tap that also ran the new callback at once would raise the second count.
  EXPECT_EQ(first, 1);
  EXPECT_EQ(second, 1);
  auto* b = controller_widget_as<VantrelButton>(*c, id);
  EXPECT_EQ(b->label, "Sent");
  EXPECT_FALSE(b->pressed);
}

TEST(Button, FocusedButtonIsTappedByTheActivationKeys) {
  using namespace vantrel_controller;
  auto c = controller_new(kCtx);
  int taps = 0;
  auto button = std::make_unique<VantrelButton>("Apply");
  button->on_tap = [&](const Rect&) { ++taps; };
  const WidgetId id = controller_insert_widget(*c, std::nullopt, Rect{0.3f, 0.3f, 0.4f, 0.1f}, {}, std::move(button));
  controller_ensure_layout(*c);
  // Keys go to the focused widget, so focus has to be set before them.
  ASSERT_TRUE(controller_focus_widget(*c, id));
  EXPECT_TRUE(controller_widget_as<VantrelButton>(*c, id)->focused);
  EXPECT_TRUE(controller_key_action(*c, KeyAction::Enter));
  EXPECT_TRUE(controller_key_action(*c, KeyAction::Space));
  EXPECT_EQ(taps, 2);
  // The button goes busy while it holds the focus, so the refusal has to come from the key path
  // and not from a refused focus.
  controller_widget_as<VantrelButton>(*c, id)->activation_mode = ActivationMode::Busy;
  EXPECT_FALSE(controller_key_action(*c, KeyAction::Enter));  // a busy button takes no input
  EXPECT_EQ(taps, 2);
}

TEST(Button, IntrinsicWidthRules) {
  const auto* icon = vantrel_icon::builtin_icon_catalog().front();
  // Measured with font size 14 and line height 20, the values a button uses when its style sets
  // none.
  const float w = text_line_width("Save", 14, 20, {});
  // A plain label has 24 px of padding in all, 12 on each side. An icon adds its 24 px and a 10 px
  // gap, and an icon-only button leaves the label out of the sum although it still has one.
  // Leading and trailing icons together come to w + 116, a swatch with a leading icon to w + 100.
  struct Case {
    const char* name;
    std::function<void(VantrelButton&)> setup;
    float want;
  } cases[] = {
      {"label only", [](VantrelButton&) {}, w + 24},
      {"icon only", [&](VantrelButton& b) { b.icon = icon, b.icon_only = true; }, 48},
      {"icon and label", [&](VantrelButton& b) { b.icon = icon; }, 48 + w + 10},
      {"leading and trailing icons", [&](VantrelButton& b) { b.leading_icon = b.trailing_icon = icon; },
       w + 48 + 2 * 34},
      {"swatch and leading icon", [&](VantrelButton& b) { b.swatch = Rgba{1, 0, 0, 1}, b.leading_icon = icon; },
       w + 48 + 26 + 26},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    VantrelButton b("Save");
    c.setup(b);
    EXPECT_NEAR(*b.intrinsic_width(kCtx), c.want, 1e-3);
  }
}

// A label narrower than its box is drawn as it is; a wider one shrinks a step
// at a time, never below the floor, and only then is cut, with "..." showing it.
TEST(Button, LabelWiderThanItsButtonShrinksThenShowsItsCut) {
  const std::string label = "Alle als gelesen markieren";
  VantrelButton sized(label);
  const float natural = *sized.intrinsic_width(kCtx) - 24.0f;  // the label alone, logical px at scale 1
  // At 1.0 the label fits exactly and must stay untouched. The shares 0.9 and 0.82 can be met by a
  // smaller font alone; 0.6 is below the floor, so there the text is cut as well.
  struct Case {
    float room;  // the label's room, as a share of its natural width
    bool shrinks, cut;
  } cases[] = {{1.2f, false, false}, {1.0f, false, false}, {0.9f, true, false}, {0.82f, true, false}, {0.6f, true, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.room);
    VantrelButton button(label);
    DisplayList list;
    const float width = natural * c.room + 24.0f;  // the padding on both sides
    button.render(list, Rect{0, 0, width * 2.0f / kCtx.width, 0.1f}, kCtx);
    ASSERT_EQ(list.texts.size(), 1u);
    const TextPrimitive& run = list.texts[0];
    // Back from units to pixels: the surface is 2 units wide, so half the box width times 1000.
    const float room_px = run.box_width * 0.5f * kCtx.width;
    // Measured with the run's own text and size, so this covers the shrunk and the cut label
    // alike; a quarter pixel is allowed for rounding.
    EXPECT_LE(text_line_width(run.text, run.font_size, run.line_height, run.style_bytes), room_px + 0.25f);
    EXPECT_EQ(run.font_size < 14.0f, c.shrinks);
    EXPECT_GE(run.font_size, 14.0f * kLabelShrinkFloor - 0.25f);
    EXPECT_EQ(run.text != label, c.cut) << run.text;
    if (c.cut) EXPECT_EQ(run.text.substr(run.text.size() - 3), "...");
  }
}

TEST(Button, HeightHoldsItsContentAndPadding) {
  const auto* icon = vantrel_icon::builtin_icon_catalog().front();
  // Vertical padding is 12 px in all. Side by side the taller part counts (20 over 16, giving 32),
  // while an icon above the label adds up: 24 + 4 + 20 + 12 = 60.
  struct Case {
    const char* name;
    std::function<void(VantrelButton&)> setup;
    float want;
  } cases[] = {
      {"label only", [](VantrelButton&) {}, 20 + 12},
      {"icon only", [&](VantrelButton& b) { b.icon = icon, b.icon_only = true, b.icon_size = {28, 28}; }, 28 + 12},
      {"icon beside the label", [&](VantrelButton& b) { b.icon = icon, b.icon_size = {16, 16}; }, 20 + 12},
      {"icon above the label", [&](VantrelButton& b) { b.icon = icon, b.icon_position = 2; }, 24 + 4 + 20 + 12},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    VantrelButton b("Save");
    c.setup(b);
    EXPECT_NEAR(*b.height_for_width(100, kCtx), c.want, 1e-3);
  }
}

TEST(Button, BusyAndConfirmationReplaceTheContent) {
  Clocked t;
  t.button.activation_mode = ActivationMode::Busy;
  DisplayList busy;
  t.button.render(busy, kLocal, kCtx);
  EXPECT_TRUE(busy.texts.empty());
  ASSERT_EQ(busy.layers.size(), 1u);
  // The busy dots go into a layer of their own as 48 vertices, twelve groups of four.
  EXPECT_EQ(busy.layers[0].list.vertices.size(), 12u * 4);

  t.button.activation_mode = ActivationMode::Armed;
  // 100 ms into the 1600 ms confirmation, so an image stands in for the label. The 2 s added later
  // put the clock 2100 ms past arming, and the label returns.
  t.button.arming_instant = t.now - milliseconds(100);
  DisplayList tick;
  t.button.render(tick, kLocal, kCtx);
  EXPECT_TRUE(tick.texts.empty());
  ASSERT_EQ(tick.images.size(), 1u);
  EXPECT_EQ(tick.images[0].image->width, 22u);

  t.now += seconds(2);
  DisplayList normal;
  t.button.render(normal, kLocal, kCtx);
  EXPECT_EQ(normal.texts.size(), 1u);
}

TEST(Button, StateVisuals) {
  VantrelButton b("Look");
  DisplayList rest;
  b.render(rest, kLocal, kCtx);
  const std::size_t base = rest.boxes.size();
  // Set directly, without pointer or focus calls, so that all three states show in one render.
  b.hovered = b.pressed = b.focused = true;
  DisplayList active;
  b.render(active, kLocal, kCtx);
  EXPECT_EQ(active.boxes.size(), base + 3);  // hover tint, press tint, focus ring
  EXPECT_EQ(active.boxes[base].fill, b.style.hover_tint);
  EXPECT_EQ(active.boxes[base + 1].fill, b.style.pressed_tint);
  EXPECT_EQ(active.texts.at(0).colour, b.style.label_emphasis_colour);

  VantrelButton off("Off");
  off.enabled = false;
  DisplayList dim;
  off.render(dim, kLocal, kCtx);
  EXPECT_NEAR(dim.boxes.at(0).fill[3], 0.55f, 1e-6);
  // Alpha is the top byte of a packed colour: 255 × 0.55 = 140.25, which rounds to 140.
  EXPECT_EQ(dim.texts.at(0).colour >> 24, 140u);  // 255 × 0.55, rounded

  VantrelButton loud("Look here");
  loud.attention = true;
  DisplayList pulse;
  loud.render(pulse, kLocal, kCtx);
  ASSERT_EQ(pulse.boxes.size(), base + 1);
  // This button runs on its default clock, so the phase of the pulse is unknown and only its range
  // and the ratio can be checked. With p from 0 to 1 the fill is 0.08 + 0.22p and the outline 0.4
  // + 0.6p; at p = 0.5 that is 0.19 and 0.7.
  const float fill_alpha = pulse.boxes[base].fill[3], outline_alpha = pulse.boxes[base].border[3];
  EXPECT_GE(fill_alpha, 0.08f * 0.999f);
  EXPECT_LE(fill_alpha, 0.30f * 1.001f);
  // The outline and the fill follow the same pulse.
  EXPECT_NEAR((outline_alpha - 0.4f) / 0.6f, (fill_alpha - 0.08f) / 0.22f, 1e-4);
  EXPECT_EQ(pulse.boxes[base].border_width, 2.0f);
}

TEST(Button, PressFeedbackHoldsTheReleasedLookAfterThePress) {
  Clocked t;
  VantrelButton& b = t.button;
  DisplayList rest;
  b.render(rest, kLocal, kCtx);
  // Counts the boxes drawn at a later time and then puts the clock back, so that looking ahead
  // does not disturb the steps that follow.
  const auto boxes_at = [&](milliseconds later) {
    const Instant saved = t.now;
    t.now += later;
    DisplayList out;
    b.render(out, kLocal, kCtx);
    t.now = saved;
    return out.boxes.size();
  };
  // The feedback states are 0 for idle, 1 for pressed and 2 for released; setting the state it
  // already has changes nothing and returns false.
  EXPECT_FALSE(button_set_feedback(b, 0));  // already idle
  EXPECT_FALSE(b.take_redraw_request());

  const Instant press = t.now;
  EXPECT_TRUE(button_set_feedback(b, 1));
  EXPECT_TRUE(b.take_redraw_request());
  EXPECT_FALSE(button_set_feedback(b, 1));
  EXPECT_EQ(boxes_at(milliseconds(0)), rest.boxes.size() + 1);  // press tint

  t.now += milliseconds(50);
  EXPECT_TRUE(button_set_feedback(b, 2));
  EXPECT_TRUE(b.take_redraw_request());
  // The pressed look lasts at least 220 ms from the press, so that a quick click is still seen.
  // Released after 50 ms it has 170 ms to go: the tint is there at 169 ms and gone at 170 ms.
  EXPECT_EQ(b.release_until, press + milliseconds(220));
  EXPECT_EQ(b.next_deadline(), press + milliseconds(220));
  EXPECT_EQ(boxes_at(milliseconds(169)), rest.boxes.size() + 1);
  EXPECT_EQ(boxes_at(milliseconds(170)), rest.boxes.size());

  EXPECT_TRUE(button_set_feedback(b, 0));
  EXPECT_FALSE(b.take_redraw_request());  // going idle asks for nothing
  EXPECT_FALSE(b.pressed_at || b.release_until);

  // Released long after the press: no hold and no redraw; released without a
  // press: held for the full time from now.
  struct Case {
    bool pressed_first;
    milliseconds hold;
  } cases[] = {{true, milliseconds(0)}, {false, milliseconds(220)}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.pressed_first);
    Clocked late;
    if (c.pressed_first) {
      button_set_feedback(late.button, 1);
      // Uses up the redraw asked for by the press, so that the check below sees the release's own
      // request.
      late.button.take_redraw_request();
      late.now += milliseconds(500);
    }
    EXPECT_TRUE(button_set_feedback(late.button, 2));
    // After 500 ms the 220 ms are long over, so the hold ends at the present moment and neither a
    // redraw nor a deadline is needed.
    EXPECT_EQ(late.button.release_until, late.now + c.hold);
    EXPECT_EQ(late.button.take_redraw_request(), c.hold.count() > 0);
    EXPECT_EQ(late.button.next_deadline().has_value(), c.hold.count() > 0);
  }
}

TEST(Button, StateOverrideEquality) {
  StateOverride a;
  a.colour = std::array<float, 3>{0.1f, 0.2f, 0.3f};
  a.decoration = WidgetDecoration::uniform({1, 0, 0, 1}, 1, 4);
  StateOverride b = a;
  b.decoration->top.dash = 5;  // ignored on a solid side
  EXPECT_TRUE(picker_style_eq(a, b));
  b.label_colour = 0xff000000u;
  EXPECT_FALSE(picker_style_eq(a, b));
  b = a;
  // A decoration on one side alone already makes the two differ, before any contents are compared.
  b.decoration.reset();
  EXPECT_FALSE(picker_style_eq(a, b));
  b = a;
  b.alpha = std::nanf("");
  // Both sides now hold the same NaN, which still compares unequal to itself.
  a.alpha = b.alpha;
  EXPECT_FALSE(picker_style_eq(a, b));  // a NaN never equals
  std::array<float, 14> m{};
  EXPECT_TRUE(picker_metrics_eq(m, m));
  // The last of the fourteen slots, which shows that the comparison reaches the end of the array.
  m[13] = std::nanf("");
  EXPECT_FALSE(picker_metrics_eq(m, m));
}

TEST(Button, DangerStyleUsesTheDestructiveColours) {
  // The expected colours come from a default Theme while the style reads the global one, so this
  // needs the default theme to be current; a test that sets another has to put it back.
  const vantrel_theme::Theme t;
  const ButtonStyle s = ButtonStyle::danger_from_theme();
  EXPECT_EQ(s.decoration.left.colour, t.danger_light);
  EXPECT_EQ(s.toggled_decoration.left.colour, t.danger);
  // The focus ring takes the label's colour, which reads on the danger face.
  EXPECT_EQ(s.focus_decoration.left.colour, vantrel_icon::colour_unpack_linear(t.danger_text_colour));
  // The ring's radius is the theme's corner radius less 3 px, never below 0; 5 here means a corner
  // radius of 8.
  EXPECT_EQ(s.focus_decoration.corner_radii[0], 5.0f);
  EXPECT_EQ(s.fill, t.danger_fill);
  EXPECT_EQ(s.label_colour, t.danger_text_colour);
  EXPECT_EQ(ButtonStyle::bordered_from_theme().toggled_fill, t.control_fill_active);
}

}  // namespace
}  // namespace qim::vantrel_widgets::vantrel_button
