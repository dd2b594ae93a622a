/*
 * Works out where widgets stand in the window and applies moves, visibility changes, taps and text
 * selection to them. Arranged rectangles leave out translations and scroll offsets;
 * controller_accumulated_offset sums these up the parent chain, and the tap and selection
 * functions use the resulting bounds to convert between window and widget coordinates. Changes go
 * to the controller's table of entries and its shared hover, press, focus, capture and gesture
 * state, then mark layout or scene as dirty. Entries are looked up by id and often again after a
 * call that may alter the table.
 */
#include "vantrel_controller/geometry.h"

#include <cmath>
#include <unordered_set>

#include "vantrel_controller/controller_table.h"
#include "vantrel_controller/focus.h"
#include "vantrel_controller/invalidation.h"
#include "vantrel_controller/layout.h"
#include "vantrel_controller/scene_translation.h"
#include "vantrel_controller/scrolling.h"

namespace qim::vantrel_controller {

// Each widget on the way up adds its own translation, and each parent adds its content offset. An
// unknown id gives zero. A widget translated by 0.1 in a parent scrolled by 0.3, itself translated
// by 0.2, is displaced by 0.6.
std::array<float, 2> controller_accumulated_offset(const VantrelController& c, WidgetId id) {
  std::array<float, 2> sum{0.0f, 0.0f};
  WidgetId at = id;
  while (true) {
    const MountedWidget* e = controller_entry(c, at);
    if (!e) break;
    sum[0] += e->own_translation[0];
    sum[1] += e->own_translation[1];
    if (!e->parent) break;
    const MountedWidget* p = controller_entry(c, *e->parent);
    if (!p) break;
    // A pinned child does not scroll with its parent's content. As `at` is the direct child on the
    // path, everything inside the pinned child is exempt from that offset too.
    if (p->widget->pinned_child() != std::optional<WidgetId>(at)) {
      sum[0] += p->content_offset[0];
      sum[1] += p->content_offset[1];
    }
    at = *e->parent;
  }
  return sum;
}

// Uses the rectangles of the last layout and does not run a new one; the variant below brings the
// layout up to date first.
std::optional<Rect> controller_widget_bounds(const VantrelController& c, WidgetId id) {
  const MountedWidget* e = controller_entry(c, id);
  if (!e) return std::nullopt;
  const auto off = controller_accumulated_offset(c, id);
  return e->arranged_rect.moved(off[0], off[1]);
}

std::optional<Rect> controller_widget_bounds_after_layout(VantrelController& c, WidgetId id) {
  controller_ensure_layout_if_dirty(c);
  return controller_widget_bounds(c, id);
}

void controller_set_rect(VantrelController& c, WidgetId id, Rect n, CallerLocation where) {
  MountedWidget* e = controller_entry(c, id);
  if (!e) return;
  // A copy, because assigned_rect is overwritten before the distance moved is worked out from the
  // old value.
  const Rect a = e->assigned_rect;
  // A quarter of a pixel in viewport units, where 2 units span the viewport: 0.000625 at a width
  // of 800. The inner max keeps a zero size from dividing by zero.
  const float tx = std::max(0.25f / std::max(c.viewport.width, 1.0f) * 2.0f, 0.0f);
  const float ty = std::max(0.25f / std::max(c.viewport.height, 1.0f) * 2.0f, 0.0f);
  if (std::fabs(n.x - a.x) <= tx && std::fabs(n.width - a.width) <= tx && std::fabs(n.y - a.y) <= ty &&
      std::fabs(n.height - a.height) <= ty) {
    // The old rectangle stays recorded, so tiny changes are measured against it and take effect
    // once their sum passes the tolerance.
    return;
  }
  const bool size_differs = !(n.width == a.width) || !(n.height == a.height);
  // Only a pure move of a subtree with nothing pending may skip layout and shift the finished
  // scene. Size is compared exactly here, so even a slight change of width that comes with a
  // larger move leads to a layout.
  if (c.layout_dirty || e->subtree_needs_layout || e->subtree_scene_dirty || size_differs) {
    e->assigned_rect = n;
    controller_mark_dirty(c, id, where);
    return;
  }
  e->assigned_rect = n;
  visual_scene_translate_subtree(c, id, {n.x - a.x, n.y - a.y});
}

void controller_place_widget(VantrelController& c, WidgetId id, Rect rect, CallerLocation where) {
  controller_set_rect(c, id, rect, where);
}

// Moves the arranged rectangles of the widget and its descendants without a layout. Their scenes
// become dirty because fragments are compiled at the arranged position.
void controller_offset_subtree(VantrelController& c, WidgetId id, std::array<float, 2> d) {
  if (std::fabs(d[0]) <= kEpsilon && std::fabs(d[1]) <= kEpsilon) return;
  std::vector<WidgetId> ids{id};
  controller_collect_subtree(c, id, ids);
  if (c.metrics) {
    ++c.activity.reposition;
    c.activity.traversal.add(ids.capacity() * 8);
  }
  for (WidgetId x : ids) {
    MountedWidget* e = controller_entry(c, x);
    if (!e) continue;
    e->arranged_rect = e->arranged_rect.moved(d[0], d[1]);
    e->widget->on_arranged(e->arranged_rect, c.viewport);
    e->widget_scene_dirty = e->subtree_scene_dirty = true;
  }
  ++c.scene_generation;
  c.scene_dirty = true;
}

void controller_set_visible(VantrelController& c, WidgetId id, bool visible) {
  MountedWidget* e = controller_entry(c, id);
  if (!e || e->visible == visible) return;
  e->visible = visible;
  if (!visible) {
    // Hiding withdraws input from the whole subtree, since the hovered, focused or capturing
    // widget may be a descendant. Showing needs none of this.
    std::vector<WidgetId> ids{id};
    controller_collect_subtree(c, id, ids);
    const std::unordered_set<WidgetId> inside(ids.begin(), ids.end());
    if (c.scroll_gesture.state != GestureState::None && inside.count(c.scroll_gesture.target)) {
      controller_end_scroll_gesture(c, true);
    }
    for (WidgetId x : ids) {
      MountedWidget* m = controller_entry(c, x);
      if (!m) continue;
      // Cancelling is for the widget under the pointer or pressed; leaving is reported to all of
      // them. Both come before the shared state is reset, as the test reads it.
      if (c.hovered == x || c.pressed == x) (void)m->widget->pointer_cancel(m->local_rect(), c.viewport);
      (void)m->widget->pointer_leave();
    }
    if (c.hovered && inside.count(*c.hovered)) c.hovered.reset();
    if (c.pressed && inside.count(*c.pressed)) {
      c.pressed.reset();
      c.press_button.reset();
    }
    // A hidden widget can neither be typed into nor keep a touch capture:
    // input would otherwise go to something the user cannot see.
    if (c.focused && inside.count(*c.focused)) {
      const WidgetId f = *c.focused;
      // The shared focus is cleared first, so the widget's handler already finds the controller
      // without a focus.
      c.focused.reset();
      if (MountedWidget* m = controller_entry(c, f)) (void)m->widget->set_focused(false);
    }
    if (c.captured && inside.count(*c.captured)) controller_release_capture(c, true);
  }
  controller_invalidate_subtree(c, id);
  e = controller_entry(c, id);
  // The parent is marked because its layout has to place its children anew; a root is marked
  // itself.
  if (e && e->parent) {
    controller_mark_dirty(c, *e->parent);
  } else {
    controller_mark_dirty(c, id);
  }
}

// True only if a drag was under way, even when its target no longer exists; a gesture in any other
// state is dropped without telling the widget. The state is reset before the widget is called.
bool controller_end_scroll_gesture(VantrelController& c, bool cancelled) {
  const GestureState state = c.scroll_gesture.state;
  const WidgetId target = c.scroll_gesture.target;
  c.scroll_gesture.state = GestureState::None;
  if (state != GestureState::Dragging) return false;
  if (MountedWidget* e = controller_entry(c, target)) {
    (void)e->widget->scroll_gesture_end(cancelled, c.clock());
    controller_invalidate(c, target);
  }
  return true;
}

// Takes a point in window coordinates; false when it lies outside the widget or the widget
// declines. A focus taken away before the tap stays away even if the tap is then declined.
bool controller_tap_widget(VantrelController& c, WidgetId id, std::array<float, 2> p) {
  const auto b = controller_widget_bounds(c, id);
  if (!b || !b->contains(p[0], p[1])) return false;
  VantrelWidget* w = controller_widget(c, id);
  const bool focus_after = w->focus_on_tap();
  // A widget that can never hold focus (a toolbar acting on the focused text)
  // leaves the focus where it is; a focusable one that is not focused by taps
  // still takes it away.
  const bool keeps_focus = !focus_after && !w->is_focusable();
  // A button takes the focus away before it acts, so that a field being
  // edited commits what was typed first: "Set" beside a number typed
  // without Enter must see the number.
  if (!focus_after && !keeps_focus && c.focused && *c.focused != id) {
    // A dialog's button pressed with the focus on the page beneath: the
    // focus goes back there once the dialog is gone.
    controller_keep_focus_opener(c, id);
    controller_clear_focus(c);
  }
  // With bounds starting at x = 0.2, a point at 0.5 reaches the widget as 0.3.
  if (!w->tap(p[0] - b->x, p[1] - b->y, b->local(), c.viewport)) return false;
  if (focus_after) {
    controller_focus_widget(c, id);
  } else if (!keeps_focus) {
    controller_clear_focus(c);
  }
  controller_invalidate(c, id);
  return true;
}

// The result tells whether the widget reported a change, not whether there was a focus to clear.
bool controller_clear_focus(VantrelController& c) {
  const std::optional<WidgetId> old = c.focused;
  c.focused.reset();
  if (!old) return false;
  MountedWidget* e = controller_entry(c, *old);
  if (!e) return false;
  const bool changed = e->widget->set_focused(false);
  relayout_if_asked(c, *old);
  if (changed) controller_invalidate(c, *old);
  return changed;
}

std::optional<vantrel_widgets::SelectionInfo> controller_text_selection_info(VantrelController& c, WidgetId id) {
  controller_ensure_layout_if_dirty(c);
  MountedWidget* e = controller_entry(c, id);
  if (!e) return std::nullopt;
  auto info = e->widget->selection_info(e->local_rect(), c.viewport);
  if (!info) return std::nullopt;
  const Rect b = controller_widget_bounds(c, id).value_or(e->arranged_rect);
  // The widget answers in its own coordinates; the rectangles, and those boxes that are set, are
  // moved into the window.
  for (auto& r : info->rects) r = r.moved(b.x, b.y);
  for (auto* r : {&info->caret_box, &info->anchor_box, &info->focus_box, &info->bounds}) {
    if (*r) **r = (*r)->moved(b.x, b.y);
  }
  return info;
}

bool controller_text_command(VantrelController& c, WidgetId id, vantrel_widgets::TextCommand command) {
  VantrelWidget* w = controller_widget(c, id);
  if (!w) return false;
  const bool changed = w->text_command(command);
  if (changed) controller_invalidate(c, id);
  return changed;
}

// Converts the point with the bounds as they stand, without a layout first, and redraws only if
// the widget accepts the move.
bool controller_move_selection_handle(VantrelController& c, WidgetId id, std::uint8_t handle,
                                      std::array<float, 2> p) {
  MountedWidget* e = controller_entry(c, id);
  if (!e) return false;
  const Rect b = controller_widget_bounds(c, id).value_or(e->arranged_rect);
  if (!e->widget->move_selection_handle(handle, p[0] - b.x, p[1] - b.y)) return false;
  controller_invalidate(c, id);
  return true;
}

}  // namespace qim::vantrel_controller
