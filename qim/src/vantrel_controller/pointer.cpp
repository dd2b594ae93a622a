/*
 * Turns a window point into calls on the mounted widgets. Two searches find the widget: the hit
 * test picks a single target for hover, cursor and wheel, while route offers a press, tap,
 * secondary click or long press to one target after another, front to back, until one handles it
 * or an opaque one stops it. Press, drag and release are joined through c.pressed and
 * c.press_button, and hover lives in c.hovered. That state holds ids rather than entries, so each
 * use looks the entry up and copes with a widget that has gone.
 */
#include "vantrel_controller/pointer.h"

#include <functional>

#include "vantrel_controller/focus.h"
#include "vantrel_controller/geometry.h"
#include "vantrel_controller/invalidation.h"
#include "vantrel_controller/layout.h"
#include "vantrel_controller/scene_merge.h"
#include "vantrel_controller/scrolling.h"

namespace qim::vantrel_controller {
namespace {

// Accepts null, so the result of controller_entry can be tested directly; a missing widget counts
// as hidden.
bool shown(const MountedWidget* e) { return e && e->visible && e->layout_visible; }

struct Local {
  float x, y;
  Rect rect;
};

// Subtracts the widget's top left corner in the window from the point: with bounds starting at
// (100, 40), the point (130, 55) becomes (30, 15). The arranged rectangle stands in when no bounds
// are found. The rect passed on is the widget's own local one, so it matches x and y.
Local local_of(const VantrelController& c, const MountedWidget& e, Point p) {
  const Rect b = controller_widget_bounds(c, e.id).value_or(e.arranged_rect);
  return Local{p[0] - b.x, p[1] - b.y, e.local_rect()};
}

// The two flags are separate because an opaque widget ends the search even when it did nothing
// with the event.
struct Routed {
  bool handled = false;
  bool stopped = false;
};

// The widget step answers whether it handled the event; it is only called on
// targets (hit mode 2 and above) that contain the point.
using Step = std::function<bool(WidgetId)>;
using Unhandled = std::function<bool(WidgetId)>;  // hit mode 2 that did not handle it

// Children are asked before their parent, and the last child first. A point outside a widget's
// bounds skips its whole subtree, children that reach beyond it included.
Routed route_node(VantrelController& c, WidgetId id, Point p, const Step& step, const Unhandled& opaque) {
  const MountedWidget* e = controller_entry(c, id);
  if (!shown(e)) return {};
  auto b = controller_widget_bounds(c, id);
  if (!b || !b->contains(p[0], p[1])) return {};
  // A copy, because a step run further down may change the child list while this loop walks it.
  const std::vector<WidgetId> children = e->children;
  for (auto it = children.rbegin(); it != children.rend(); ++it) {
    Routed r = route_node(c, *it, p, step, opaque);
    if (r.handled || r.stopped) return r;
  }
  // Looked up again, since the steps run for the children may have unmounted this widget.
  e = controller_entry(c, id);
  if (!e) return {};
  const std::uint8_t mode = e->layout_props.hit_mode;
  // Below 2 the widget itself is passed through: its children had their chance, and the search
  // goes on behind it.
  if (mode < 2) return {};
  const bool handled = step(id);
  // Mode 2 ends the search whatever the answer, with the fallback's result if there is one. A
  // higher mode ends it only when the step handled the event; otherwise parents and widgets behind
  // get their turn.
  if (mode == 2) {
    if (!handled && opaque) return {opaque(id), true};
    return {handled, true};
  }
  return {handled, handled};
}

// The last root is asked first. The answer is whether the event was handled, so an opaque widget
// that ignored it still gives false.
bool route(VantrelController& c, Point p, const Step& step, const Unhandled& opaque = {}) {
  const std::vector<WidgetId> roots = c.roots;
  for (auto it = roots.rbegin(); it != roots.rend(); ++it) {
    Routed r = route_node(c, *it, p, step, opaque);
    if (r.handled || r.stopped) return r.handled;
  }
  return false;
}

bool contains(const VantrelController& c, WidgetId id, Point p) {
  auto b = controller_widget_bounds(c, id);
  return b && b->contains(p[0], p[1]);
}

// Hover ends: the widget hears that the pointer left and that its hover is cancelled.
bool end_hover_on(VantrelController& c, WidgetId id) {
  MountedWidget* e = controller_entry(c, id);
  if (!e) return false;
  // Both calls are made before their answers are joined; a single expression with || would skip
  // the cancel whenever the leave reported a change.
  const bool left = e->widget->pointer_leave();
  const bool cancelled = e->widget->pointer_cancel(e->local_rect(), c.viewport);
  return left || cancelled;
}

}  // namespace

// Finds a target without offering it any event. A child that yields no hit lets the siblings
// behind it be tried, and the widget itself is returned only after all its children failed and if
// its hit mode is at least 2.
std::optional<WidgetId> controller_hit_test_root(VantrelController& c, WidgetId id, Point p) {
  const MountedWidget* e = controller_entry(c, id);
  if (!shown(e)) return std::nullopt;
  auto b = controller_widget_bounds(c, id);
  if (!b || !b->contains(p[0], p[1])) return std::nullopt;
  const bool clip = e->layout_props.clip_children && e->widget->clips_children();
  const auto offset = controller_accumulated_offset(c, id);
  const std::vector<WidgetId> children = e->children;
  for (auto it = children.rbegin(); it != children.rend(); ++it) {
    if (clip) {
      const ClipRecord cr = controller_child_clip(c, id, *it);
      const Rect r{cr.centre[0] + offset[0], cr.centre[1] + offset[1], cr.size[0], cr.size[1]};
      if (!r.contains(p[0], p[1])) continue;
    }
    if (auto hit = controller_hit_test_root(c, *it, p)) return hit;
  }
  e = controller_entry(c, id);
  if (e && e->layout_props.hit_mode >= 2) return id;
  return std::nullopt;
}

// Layout is brought up to date first, because the bounds that the hit test reads come from it.
std::optional<WidgetId> controller_topmost_target(VantrelController& c, Point p) {
  controller_ensure_layout_if_dirty(c);
  const std::vector<WidgetId> roots = c.roots;
  for (auto it = roots.rbegin(); it != roots.rend(); ++it) {
    if (auto hit = controller_hit_test_root(c, *it, p)) return hit;
  }
  return std::nullopt;
}

// Asks the target for a cursor and leaves c.hovered alone; hover itself is tracked in
// controller_pointer_drag. Without a target the cursor is the arrow.
CursorKind controller_pointer_move(VantrelController& c, Point p) {
  auto target = controller_topmost_target(c, p);
  if (!target) return CursorKind::Arrow;
  MountedWidget* e = controller_entry(c, *target);
  if (!shown(e) || !contains(c, *target, p)) return CursorKind::Arrow;
  const Local l = local_of(c, *e, p);
  return e->widget->pointer_hover(l.x, l.y, l.rect, c.viewport);
}

// A primary press also arms a scroll gesture, after the previous one has been ended; a middle
// press arms none. The press belongs to the first widget whose button_down accepts it, and
// refusing passes it on to the next target.
bool controller_pointer_down(VantrelController& c, Point p, bool middle) {
  if (!c.window_focused) controller_set_window_focused(c, true);
  // The pointer chooses the focus itself: no key brings back an older one.
  c.focus_openers.clear();
  controller_ensure_layout_if_dirty(c);
  controller_end_scroll_gesture(c, true);
  if (!middle) controller_arm_scroll_gesture(c, p);
  const PointerButton button = middle ? PointerButton::Middle : PointerButton::Primary;
  return route(c, p, [&](WidgetId id) {
    MountedWidget* e = controller_entry(c, id);
    if (!e || !contains(c, id, p)) return false;
    // Asked before button_down, so the answer describes the widget as it was when pressed.
    const bool focus_after = e->widget->focus_on_press();
    const Local l = local_of(c, *e, p);
    if (!e->widget->button_down(l.x, l.y, l.rect, c.viewport, button)) return false;
    c.pressed = id;
    c.press_button = button;
    if (c.window_focused && focus_after) controller_focus_widget(c, id);
    controller_invalidate(c, id);
    return true;
  });
}

// The order decides who gets the movement: a running scroll gesture first, then the pressed
// widget, and hover only when nothing is pressed. So hover does not change while a widget holds
// the press.
bool controller_pointer_drag(VantrelController& c, Point p) {
  if (c.captured && !c.pressed) return false;
  if (c.scroll_gesture.state != GestureState::None && controller_scroll_gesture_move(c, p)) return true;
  if (c.pressed) {
    MountedWidget* e = controller_entry(c, *c.pressed);
    // The pressed widget has been unmounted; the press is forgotten so that later moves reach
    // hover again.
    if (!e) {
      c.pressed.reset();
      c.press_button.reset();
      return false;
    }
    const WidgetId id = e->id;
    const Local l = local_of(c, *e, p);
    const PointerButton button = c.press_button.value_or(PointerButton::Primary);
    // The widget gets the point twice, in window coordinates and relative to itself.
    bool changed = e->widget->button_dragged(p[0], p[1], l.x, l.y, l.rect, c.viewport, button);
    if (auto target = e->widget->take_drag_target()) {
      // The handle move stands first in the || so that it runs even when the drag already reported
      // a change.
      changed = controller_move_selection_handle(c, target->target, target->handle, {target->x, target->y}) || changed;
    }
    if (changed) controller_invalidate(c, id);
    return changed;
  }
  auto target = controller_topmost_target(c, p);
  if (!target) {
    // The pointer is over no target: the old hover ends once, and further moves out here return
    // false at once.
    if (!c.hovered) return false;
    const WidgetId old = *c.hovered;
    c.hovered.reset();
    if (end_hover_on(c, old)) {
      controller_invalidate(c, old);
      return true;
    }
    return false;
  }
  bool left = false;
  std::optional<WidgetId> previous;
  // Moving within the same widget sends no leave. On a change the old widget hears of it before
  // the new one gets hover_moved.
  if (c.hovered != target) {
    if (c.hovered) {
      previous = c.hovered;
      c.hovered.reset();
      left = end_hover_on(c, *previous);
    }
    c.hovered = target;
  }
  MountedWidget* e = controller_entry(c, *target);
  const Local l = local_of(c, *e, p);
  const bool hovered = e->widget->hover_moved(l.x, l.y, l.rect, c.viewport);
  // c.hovered may have changed although this returns false; the result only tells whether a widget
  // reported something to redraw.
  if (!left && !hovered) return false;
  controller_invalidate(c, *target);
  if (previous) controller_invalidate(c, *previous);
  return true;
}

bool controller_pointer_up(VantrelController& c, Point p, bool middle) {
  if (!middle && controller_end_scroll_gesture(c, false)) return true;
  if (!c.pressed) return false;
  const WidgetId id = *c.pressed;
  // The press is cleared before the widget is looked up, so it ends even when the widget is gone.
  c.pressed.reset();
  // The button recorded at the press wins; the middle argument counts only when none was recorded.
  const PointerButton button = c.press_button.value_or(middle ? PointerButton::Middle : PointerButton::Primary);
  c.press_button.reset();
  MountedWidget* e = controller_entry(c, id);
  if (!e) return false;
  const Local l = local_of(c, *e, p);
  const bool consumed = e->widget->button_up(l.x, l.y, l.rect, c.viewport, button);
  controller_invalidate(c, id);
  return consumed;
}

// A pressed widget that refuses keeps both its press and the hover, and the answer is false.
// Otherwise both are cleared and the answer is true, even when nothing was pressed.
bool controller_pointer_cancel(VantrelController& c, std::array<float, 2> delta) {
  if (c.pressed) {
    if (VantrelWidget* w = controller_widget(c, *c.pressed)) {
      if (!w->allows_press_cancel(delta[0], delta[1])) return false;
    }
  }
  controller_clear_press(c);
  controller_clear_hover(c);
  return true;
}

// The result is whether the widget reported a change, not whether there was a press to clear; the
// widget is repainted in either case.
bool controller_clear_press(VantrelController& c) {
  if (!c.pressed) return false;
  const WidgetId id = *c.pressed;
  c.pressed.reset();
  c.press_button.reset();
  MountedWidget* e = controller_entry(c, id);
  if (!e) return false;
  const bool left = e->widget->pointer_leave();
  const bool cancelled = e->widget->pointer_cancel(e->local_rect(), c.viewport);
  controller_invalidate(c, id);
  return left || cancelled;
}

// Unlike the hover end in controller_pointer_drag, this repaints the widget even when it reported
// no change.
bool controller_clear_hover(VantrelController& c) {
  if (!c.hovered) return false;
  const WidgetId id = *c.hovered;
  c.hovered.reset();
  if (!controller_entry(c, id)) return false;
  const bool changed = end_hover_on(c, id);
  controller_invalidate(c, id);
  return changed;
}

// A tap that an opaque widget leaves unhandled clears the focus, and that call's answer becomes
// the result. A tap that meets no such widget leaves the focus to the widgets.
bool controller_dispatch_tap(VantrelController& c, Point p) {
  if (!c.window_focused) controller_set_window_focused(c, true);
  controller_ensure_layout_if_dirty(c);
  return route(
      c, p, [&](WidgetId id) { return controller_tap_widget(c, id, p); },
      [&](WidgetId) { return controller_clear_focus(c); });
}

bool controller_dispatch_secondary_click(VantrelController& c, Point p) {
  if (!c.window_focused) controller_set_window_focused(c, true);
  controller_ensure_layout_if_dirty(c);
  return route(c, p, [&](WidgetId id) {
    MountedWidget* e = controller_entry(c, id);
    if (!e || !contains(c, id, p)) return false;
    const bool focusable = e->widget->is_focusable();
    const Local l = local_of(c, *e, p);
    if (!e->widget->secondary_tap(l.x, l.y, l.rect, c.viewport)) return false;
    // A click handled by a widget that cannot take the focus clears it; a refused click returned
    // earlier and leaves it as it was.
    if (focusable && c.window_focused) {
      controller_focus_widget(c, id);
    } else {
      controller_clear_focus(c);
    }
    controller_invalidate(c, id);
    return true;
  });
}

bool controller_dispatch_long_press(VantrelController& c, Point p) {
  if (!c.window_focused) controller_set_window_focused(c, true);
  controller_ensure_layout_if_dirty(c);
  return route(c, p, [&](WidgetId id) {
    MountedWidget* e = controller_entry(c, id);
    if (!e || !contains(c, id, p)) return false;
    const bool focusable = e->widget->is_focusable();
    // Widgets without selectable text refuse before long_press is called, so the gesture can pass
    // on to a target behind or above them.
    if (!e->widget->text_selection_support().selectable) return false;
    const Local l = local_of(c, *e, p);
    if (!e->widget->long_press(l.x, l.y, l.rect, c.viewport)) return false;
    if (focusable && c.window_focused) controller_focus_widget(c, id);
    controller_invalidate(c, id);
    return true;
  });
}

// Climbs from the target through its parents, so a wheel over a plain label inside a widget that
// wants direct input still answers true.
bool controller_wheel(VantrelController& c, Point p) {
  auto target = controller_topmost_target(c, p);
  for (std::optional<WidgetId> at = target; at;) {
    MountedWidget* e = controller_entry(c, *at);
    if (!e) return false;
    if (e->widget->wants_direct_wheel()) return true;
    at = e->parent;
  }
  return false;
}

}  // namespace qim::vantrel_controller
