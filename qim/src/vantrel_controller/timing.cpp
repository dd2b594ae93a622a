/*
 * Decides which widgets need work at a given instant and picks the cheapest way to redraw them.
 * Functions that read deadlines or animation state for the whole controller first bring layout up
 * to date. Work is done in two phases: ids are gathered from the entries, then each id is stepped,
 * repainted or marked dirty. Full repaints go through one function that dirties every entry and
 * advances the scene generation.
 */
#include "vantrel_controller/timing.h"

#include "vantrel_controller/controller_table.h"
#include "vantrel_controller/invalidation.h"
#include "vantrel_controller/layout.h"
#include "vantrel_controller/paint_step.h"
#include "vantrel_controller/scene_translation.h"

namespace qim::vantrel_controller {
namespace {

// An empty optional means no deadline, so the other one wins. Comparing the optionals directly
// would rank empty below every instant and lose the real deadline.
std::optional<Instant> earlier(std::optional<Instant> a, std::optional<Instant> b) {
  if (!a) return b;
  if (!b) return a;
  return std::min(*a, *b);
}

}  // namespace

void controller_tick(VantrelController& c, Instant now) {
  controller_ensure_layout_if_dirty(c);
  const Instant horizon = now + kFrameHorizon;
  std::vector<WidgetId> due;
  for (auto& e : c.entries) {
    auto d = e.widget->next_deadline();
    // Only the upper bound is tested, so overdue deadlines count too: one 10 ms ahead is served
    // now, one 20 ms ahead waits.
    if (d && *d <= horizon) due.push_back(e.id);
  }
  if (due.empty()) {
    controller_repaint_all(c, FullSceneReason::CaretBlinkFallback);
    return;
  }
  for (WidgetId id : due) {
    if (c.metrics) ++c.activity.caret_blink_scene;
    controller_repaint_step(c, id);
  }
}

std::optional<Instant> controller_entry_deadline(const VantrelController& c, const MountedWidget& e) {
  if (e.widget->is_animating() && controller_shown_chain(c, e.id)) return std::nullopt;
  // A stored deadline counts only while the widget's own scene is not dirty; otherwise the
  // widget's current answer stands alone.
  const std::optional<Instant> stored = e.widget_scene_dirty ? std::nullopt : e.next_deadline;
  return earlier(stored, e.widget->next_deadline());
}

std::optional<Instant> controller_focus_deadline(VantrelController& c) {
  controller_ensure_layout_if_dirty(c);
  if (!c.focused) return std::nullopt;
  VantrelWidget* w = controller_widget(c, *c.focused);
  // A focused id that is no longer mounted gives no deadline.
  return w ? w->next_deadline() : std::nullopt;
}

bool controller_has_animation(VantrelController& c) {
  controller_ensure_layout_if_dirty(c);
  for (const auto& e : c.entries) {
    if (e.widget->is_animating() && controller_shown_chain(c, e.id)) return true;
  }
  return false;
}

bool controller_advance_animations(VantrelController& c, Instant now) {
  controller_ensure_layout_if_dirty(c);
  std::vector<WidgetId> due;
  for (const auto& e : c.entries) {
    if (e.widget->is_animating() && controller_shown_chain(c, e.id)) {
      due.push_back(e.id);
      continue;
    }
    const std::optional<Instant> d =
        (!e.widget_scene_dirty && e.next_deadline) ? e.next_deadline : e.widget->next_deadline();
    if (d && *d <= now) due.push_back(e.id);
  }
  if (due.empty()) return false;
  for (WidgetId id : due) {
    VantrelWidget* w = controller_widget(c, id);
    if (!w) continue;
    w->advance_animation(now, c.viewport);
    if (auto shift = w->take_children_shift()) controller_scroll_translate(c, id, *shift);
    if (c.metrics) ++c.activity.animation_scene;
    // Looked up again rather than reusing the pointer from before the step. An animation that
    // affects layout needs the dirty mark; any other gets just a repaint step.
    w = controller_widget(c, id);
    if (w && w->animation_affects_layout()) {
      controller_mark_dirty(c, id);
    } else {
      controller_repaint_step(c, id);
    }
  }
  return true;
}

bool controller_refresh_dirty(VantrelController& c) {
  std::vector<WidgetId> asked;
  for (auto& e : c.entries) {
    if (e.widget->take_redraw_request()) asked.push_back(e.id);
  }
  // Marking starts after all requests are taken, so entries is not being iterated while it runs.
  for (WidgetId id : asked) controller_mark_dirty(c, id);
  return !asked.empty();
}

bool controller_take_animation_requests(VantrelController& c) {
  bool any = false;
  // The call stands left of the || so that short-circuiting cannot skip it once one widget has
  // asked.
  for (auto& e : c.entries) any = e.widget->take_animation_request() || any;  // every request is cleared
  return any;
}

// controller_repaint_all does this same counting itself, so calling both for one request would
// count it twice.
void controller_note_request(VantrelController& c, FullSceneReason reason) {
  if (!c.metrics) return;
  ++c.activity.full_scene;
  ++c.activity.full_scene_reasons[static_cast<std::uint8_t>(reason)];
}

void controller_repaint_all(VantrelController& c, FullSceneReason reason) {
  if (c.metrics) {
    ++c.activity.full_scene;
    ++c.activity.full_scene_reasons[static_cast<std::uint8_t>(reason)];
  }
  for (auto& e : c.entries) e.widget_scene_dirty = e.subtree_scene_dirty = true;
  ++c.scene_generation;
  c.scene_dirty = true;
}

}  // namespace qim::vantrel_controller
