/*
 * Turns pointer drags, touches and wheel deltas into movement of scrollable widgets. A press, a
 * touch or a point picks the widget by hit testing, and each route that moves one ends in
 * controller_scroll_dispatch. There the widget takes the delta first, and what it reports then
 * decides how the picture follows: a relayout, a translation of retained scenes, or a repaint. The
 * controller carries the state between calls: scroll_gesture for a drag, captured and
 * capture_caught_fling for a touch, last_scrolled for the widget that moved last.
 */
#include "vantrel_controller/scrolling.h"

#include <cmath>
#include <fmt/format.h>

#include "base/log.h"
#include "vantrel_controller/geometry.h"
#include "vantrel_controller/input_floor.h"
#include "vantrel_controller/invalidation.h"
#include "vantrel_controller/layout.h"
#include "vantrel_controller/pointer.h"
#include "vantrel_controller/scene_translation.h"

namespace qim::vantrel_controller {
namespace {

bool shown(const MountedWidget* e) { return e && e->visible && e->layout_visible; }

// The nearest widget from `from` outwards that reports scroll metrics.
std::optional<WidgetId> nearest_scroller(VantrelController& c, std::optional<WidgetId> from, bool need_drag) {
  // The widget at `from` is tried first. With need_drag set, a scroller that refuses drags is
  // passed over and the search goes on outwards; an empty start or a missing entry yields nothing.
  for (std::optional<WidgetId> at = from; at;) {
    MountedWidget* e = controller_entry(c, *at);
    if (!e) return std::nullopt;
    if (e->widget->scroll_metrics() && (!need_drag || e->widget->accepts_drag_scroll())) return *at;
    at = e->parent;
  }
  return std::nullopt;
}

// Floats in their shortest form that reads back exactly, so two rectangles
// that print alike are alike.
std::string rect_text(const Rect& r) {
  return fmt::format("LayoutRect {{ center: [{}, {}], size: [{}, {}] }}", r.x, r.y, r.width, r.height);
}

// `old_place` is in window coordinates, while layout takes a rectangle relative to the parent's
// centre: with the parent at x 0.2, a widget at 0.5 goes in as 0.3. For a root P stays zero.
void relayout_in_place(VantrelController& c, WidgetId id, const Rect& old_place) {
  const MountedWidget* e = controller_entry(c, id);
  std::array<float, 2> P{0.0f, 0.0f};
  if (e && e->parent) P = controller_widget_position(c, *e->parent).value_or(P);
  const Rect r{old_place.x - P[0], old_place.y - P[1], old_place.width, old_place.height};
  controller_layout_widget(c, id, P, r);
}

}  // namespace

std::optional<std::array<float, 2>> controller_widget_position(const VantrelController& c, WidgetId id) {
  const MountedWidget* e = controller_entry(c, id);
  if (!e) return std::nullopt;
  return std::array<float, 2>{e->arranged_rect.x, e->arranged_rect.y};
}

void controller_clear_ancestor_layout_marks(VantrelController& c, WidgetId id) {
  const MountedWidget* e = controller_entry(c, id);
  for (std::optional<WidgetId> at = e ? e->parent : std::nullopt; at;) {
    MountedWidget* a = controller_entry(c, *at);
    if (!a) return;
    a->subtree_needs_layout = false;
    at = a->parent;
  }
}

void controller_arm_scroll_gesture(VantrelController& c, std::array<float, 2> p) {
  auto candidate = nearest_scroller(c, controller_topmost_target(c, p), true);
  if (!candidate) return;
  c.scroll_gesture = ScrollGesture{*candidate, p, p, GestureState::Pending};
}

bool controller_scroll_gesture_move(VantrelController& c, std::array<float, 2> p) {
  ScrollGesture& g = c.scroll_gesture;
  if (g.state == GestureState::Pending) {
    // Eight logical pixels as a vertical distance in window units, where the full height is 2: at
    // scale 2 and height 1600 that is 0.02, or 16 physical pixels. Sideways travel does not count,
    // and the max keeps a zero height from dividing by zero.
    const float threshold = 2.0f * 8.0f * c.viewport.scale / std::max(c.viewport.height, 1.0f);
    if (threshold > std::fabs(p[1] - g.start[1])) return false;
    const std::array<float, 2> moved{(p[0] - g.start[0]) * 0.5f * c.viewport.width / c.viewport.scale,
                                     (p[1] - g.start[1]) * 0.5f * c.viewport.height / c.viewport.scale};
    // The press is given up before the target starts to scroll. If the cancel is refused or the
    // target has gone, the gesture ends and the move is not consumed.
    if (!controller_pointer_cancel(c, moved) || !controller_entry(c, g.target)) {
      g.state = GestureState::None;
      return false;
    }
    controller_widget(c, g.target)->scroll_gesture_begin();
    g.state = GestureState::Dragging;
  }
  if (g.state != GestureState::Dragging) return false;
  // `last` was not advanced while the gesture was pending, so the first drag delta holds the whole
  // travel since the press.
  const float dy = p[1] - g.last[1];
  g.last = p;
  controller_scroll_dispatch(c, g.target, dy);
  return true;
}

// An earlier gesture and capture are ended as cancelled first, so at most one widget is captured.
// Unlike the armed gesture, the search also takes scrollers that do not accept drags.
void controller_begin_capture(VantrelController& c, std::array<float, 2> p, bool fling_running) {
  controller_end_scroll_gesture(c, true);
  controller_release_capture(c, true);
  c.capture_caught_fling = false;
  auto target = nearest_scroller(c, controller_topmost_target(c, p), false);
  if (target) {
    c.captured = target;
    c.capture_caught_fling = fling_running && c.last_scrolled == target;
    controller_widget(c, *target)->scroll_gesture_begin();
  }
  VantrelWidget* pressed = c.pressed ? controller_widget(c, *c.pressed) : nullptr;
  if (pressed) {
    const bool cancels = pressed->cancel_press_on_drag();
    // A press can survive the start of a capture; it is cancelled at once when its widget gives up
    // presses on a drag, or when the touch caught a fling.
    if (c.captured && (cancels || c.capture_caught_fling)) controller_pointer_cancel(c, {0.0f, 0.0f});
  } else if (c.captured && c.capture_caught_fling) {
    controller_pointer_cancel(c, {0.0f, 0.0f});
  }
}

bool controller_release_capture(VantrelController& c, bool cancelled) {
  if (!c.captured) return false;
  const WidgetId id = *c.captured;
  c.captured.reset();
  VantrelWidget* w = controller_widget(c, id);
  if (!w) return false;
  if (w->scroll_gesture_end(cancelled, c.clock())) {
    controller_invalidate(c, id);
    return true;
  }
  return false;
}

bool controller_pointer_release_capture(VantrelController& c, std::array<float, 2> p) {
  controller_end_scroll_gesture(c, true);
  if (c.capture_caught_fling) {
    c.capture_caught_fling = false;
    controller_clear_press(c);
    return true;  // the touch only stopped a fling
  }
  if (!c.pressed) return false;
  const WidgetId id = *c.pressed;
  c.pressed.reset();
  c.press_button.reset();
  MountedWidget* e = controller_entry(c, id);
  if (!e) return false;
  const Rect b = controller_widget_bounds(c, id).value_or(e->arranged_rect);
  const bool consumed = e->widget->pointer_up(p[0] - b.x, p[1] - b.y, e->local_rect(), c.viewport);
  (void)e->widget->pointer_leave();
  (void)e->widget->pointer_cancel(e->local_rect(), c.viewport);
  if (c.hovered == id) c.hovered.reset();
  controller_invalidate(c, id);
  return consumed;
}

namespace {

struct ScrollRouted {
  ScrollOutcome outcome;
  bool done = false;
};

// Depth first, topmost child first, so the deepest widget under the point gets the delta before
// its ancestors. `done` ends the whole search; an outcome without it is dropped, and the next
// sibling, then the parent, is tried. A point outside a widget's bounds also rules out its
// children.
ScrollRouted scroll_node(VantrelController& c, WidgetId id, std::array<float, 2> p, float delta) {
  const MountedWidget* e = controller_entry(c, id);
  if (!shown(e)) return {};
  auto b = controller_widget_bounds(c, id);
  if (!b || !b->contains(p[0], p[1])) return {};
  // A copy, because the recursion runs widget code that could alter the entry's own list; the
  // entry is looked up again afterwards for the same reason.
  const std::vector<WidgetId> children = e->children;
  for (auto it = children.rbegin(); it != children.rend(); ++it) {
    ScrollRouted r = scroll_node(c, *it, p, delta);
    if (r.done) return r;
  }
  MountedWidget* me = controller_entry(c, id);
  if (!me || me->layout_props.hit_mode < 2) return {};
  const std::uint8_t mode = me->layout_props.hit_mode;
  me->widget->wheel_pointer(p[0] - b->x, p[1] - b->y, me->local_rect(), c.viewport);
  ScrollOutcome d = controller_scroll_dispatch(c, id, delta);
  // Mode 2 can stop the search without moving, when the widget absorbs the wheel; higher modes
  // stop it only by moving.
  if (mode == 2) {
    if (d.moved) {
      d.stopped = true;
      return {d, true};
    }
    VantrelWidget* w = controller_widget(c, id);
    ScrollOutcome none;
    none.stopped = w && w->absorbs_wheel();
    return {none, none.stopped};
  }
  d.stopped = d.moved;
  return {d, d.moved};
}

}  // namespace

ScrollOutcome controller_scroll_at(VantrelController& c, std::array<float, 2> p, float delta) {
  // Pan deltas go to the captured widget wherever the point lies, and count as stopped even when
  // it does not move. Wheel deltas ignore the capture.
  if (!c.wheel_scroll && c.captured) {
    if (!controller_above_input_floor(c, *c.captured)) return ScrollOutcome{.stopped = true};
    ScrollOutcome o = controller_scroll_widget(c, *c.captured, delta);
    o.stopped = true;
    return o;
  }
  // Stays empty if nothing moves, so controller_begin_capture then finds no widget whose fling it
  // could catch.
  c.last_scrolled.reset();
  controller_ensure_layout_if_dirty(c);
  const std::vector<WidgetId> roots = c.roots;
  for (auto it = roots.rbegin(); it != roots.rend(); ++it) {
    // What lies beneath a modal overlay never scrolls, whatever the modal lets through.
    if (!controller_above_input_floor(c, *it)) continue;
    ScrollRouted r = scroll_node(c, *it, p, delta);
    if (r.done) return r.outcome;
  }
  return {};
}

std::uint32_t scroll_outcome_bits(const ScrollOutcome& o) {
  // Each value is widened to 32 bits before its shift. Moved and stopped alone give 0x101.
  return std::uint32_t{o.moved} | std::uint32_t{o.stopped} << 8 | std::uint32_t{o.direct_wheel} << 16 |
         std::uint32_t{o.result_hint} << 24;
}

std::uint32_t controller_scroll_at_point(VantrelController& c, std::array<float, 2> p, double delta) {
  return scroll_outcome_bits(controller_scroll_at(c, p, static_cast<float>(delta)));
}

ScrollOutcome controller_scroll_widget(VantrelController& c, WidgetId id, float delta) {
  controller_ensure_layout_if_dirty(c);
  for (std::optional<WidgetId> at = id; at;) {
    const MountedWidget* e = controller_entry(c, *at);
    if (!shown(e)) return {};
    at = e->parent;
  }
  return controller_scroll_dispatch(c, id, delta);
}

ScrollOutcome controller_scroll_dispatch(VantrelController& c, WidgetId id, float delta) {
  controller_ensure_layout_if_dirty(c);
  MountedWidget* e = controller_entry(c, id);
  if (!e) return {};
  const Rect old_assigned = e->assigned_rect;
  // Where the widget stands before the move: its arranged rectangle plus a
  // pending own translation (a list above moved it without layout), which a
  // relayout resets and so must take over into the rectangle.
  const Rect old_arranged = e->arranged_rect.moved(e->own_translation[0], e->own_translation[1]);
  const bool moved = c.wheel_scroll ? e->widget->scroll_by_wheel(delta, c.viewport)
                                    : e->widget->scroll_by_drag(delta, c.viewport);
  if (!moved) return {};
  e = controller_entry(c, id);
  ScrollOutcome out;
  out.moved = true;
  out.direct_wheel = e->widget->wants_direct_wheel();
  out.result_hint = e->widget->scroll_result_hint();
  const bool relayout = e->widget->scroll_needs_layout();
  const auto own = e->widget->take_own_shift();
  const auto children_shift = e->widget->take_children_shift();
  c.last_scrolled = id;

  bool done = false;
  if (relayout) {
    if (c.metrics) ++c.activity.scroll_layout;
    const MountedWidget* me = controller_entry(c, id);
    std::array<float, 2> P{0.0f, 0.0f};
    if (me->parent) P = controller_widget_position(c, *me->parent).value_or(P);
    const Rect r{old_arranged.x - P[0], old_arranged.y - P[1], old_arranged.width, old_arranged.height};
    if (std::fabs(r.x - old_assigned.x) > kEpsilon || std::fabs(r.y - old_assigned.y) > kEpsilon ||
        std::fabs(r.width - old_assigned.width) > kEpsilon || std::fabs(r.height - old_assigned.height) > kEpsilon) {
      log::debug(kLogTarget, "scroll relayout adjusted bounds for WidgetId(" + std::to_string(id) +
                                 "): requested=" + rect_text(old_assigned) + " resolved=" + rect_text(r));
    }
    controller_layout_widget(c, id, P, r);
    if (VantrelWidget* w = controller_widget(c, id)) {
      if (auto action = w->take_layout_callback()) {
        (*action)(c, id);
        // The callback may have changed what the widget holds, so it is laid out a second time.
        // That settles the layout on the spot, and the dirty marks are lowered to spare another
        // pass.
        controller_layout_widget(c, id, P, r);
        controller_clear_ancestor_layout_marks(c, id);
        c.layout_dirty = false;
      }
    }
    controller_invalidate(c, id);
    done = true;
  }
  // A refused translation leaves `done` false, so the own shift and finally the repaint are tried.
  if (!done && children_shift && controller_scroll_translate(c, id, *children_shift)) {
    if (VantrelWidget* w = controller_widget(c, id)) {
      if (auto action = w->take_layout_callback()) {
        (*action)(c, id);
        relayout_in_place(c, id, old_arranged);
        controller_clear_ancestor_layout_marks(c, id);
        c.layout_dirty = false;
      }
    }
    done = true;
  }
  if (!done && own && (std::fabs(own->dx) > kEpsilon || std::fabs(own->dy) > kEpsilon)) {
    const TranslationKey key = TranslationKey::layer(id, own->part);
    const float W = c.viewport.width, H = c.viewport.height;
    // Window units span 2 across the viewport with y up, while pixels run down: in 1000 by 800,
    // (0.1, -0.05) becomes (50, 20) pixels.
    const float px = own->dx * 0.5f * W, py = -own->dy * 0.5f * H;
    bool held = false;
    MountedWidget* me = controller_entry(c, id);
    held = retained_scene_add_translation(me->widget_scene, key, own->dx, own->dy, px, py) || held;
    for (std::optional<WidgetId> at = id; at;) {
      MountedWidget* a = controller_entry(c, *at);
      if (!a) break;
      // Every subtree scene up to the root may hold the moved part, so each is offered the offset.
      // The call stands left of ||, since the other way round the first success would skip the
      // remaining scenes.
      held = retained_scene_add_translation(a->subtree_scene, key, own->dx, own->dy, px, py) || held;
      at = a->parent;
    }
    if (held) {
      if (c.metrics) ++c.activity.cached_translate;
      controller_log_translation(c, key, {own->dx, own->dy});
      done = true;
    }
  }
  if (!done) {
    if (c.metrics) ++c.activity.scroll_scene;
    controller_invalidate(c, id);
  }
  if (VantrelWidget* w = controller_widget(c, id)) {
    if (w->take_relayout_request()) controller_invalidate(c, id);
  }
  return out;
}

}  // namespace qim::vantrel_controller
