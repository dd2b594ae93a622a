/*
 * Applies changes of window size, scale and widget opacity to the mounted tree while redoing as
 * little as possible. A viewport change picks the widgets to lay out again and those to repaint,
 * then carries dirty flags up to their roots. An opacity change usually rescales already composed
 * fragments in place, and falls back to a rebuild when there is nothing to scale. Both advance the
 * scene generation when they alter what is drawn.
 */
#include "vantrel_controller/viewport.h"

#include <algorithm>
#include <cmath>
#include <unordered_set>

#include "vantrel_controller/invalidation.h"

namespace qim::vantrel_controller {
namespace {

using vantrel_widgets::ViewportChange;

// Applies logical limits to a size in window units. At scale 2 and extent 1600 one logical pixel
// is 0.0025 units, so a minimum of 100 raises 0.1 to 0.25. The maximum is applied last and wins
// over a larger minimum.
float resolve(float size, std::optional<float> lo, std::optional<float> hi, float scale, float extent) {
  float v = std::max(size, 0.0f);
  const float k = scale / std::max(extent, 1.0f) * 2.0f;
  if (lo && lo.value() * k > v) v = lo.value() * k;
  if (hi && hi.value() * k < v) v = hi.value() * k;
  return v;
}

// The search starts at the parent, so e itself does not count.
bool has_ancestor_in(const VantrelController& c, const MountedWidget& e, const std::unordered_set<WidgetId>& set) {
  for (std::optional<WidgetId> at = e.parent; at;) {
    if (set.count(*at)) return true;
    const MountedWidget* a = controller_entry(c, *at);
    if (!a) return false;
    at = a->parent;
  }
  return false;
}

// Despite the name, the entry at from is marked too. With layout false the layout flags stay as
// they are.
void mark_ancestors(VantrelController& c, std::optional<WidgetId> from, bool layout) {
  for (std::optional<WidgetId> at = from; at;) {
    MountedWidget* a = controller_entry(c, *at);
    if (!a) return;
    if (layout) a->subtree_needs_layout = true;
    a->subtree_scene_dirty = true;
    at = a->parent;
  }
}

}  // namespace

void controller_set_viewport(VantrelController& c, Viewport n) {
  const Viewport o = c.viewport;
  if (n.width == o.width && n.height == o.height && n.scale == o.scale) return;
  ViewportChange change;
  change.physical_size = !(n.width == o.width) || !(n.height == o.height);
  // Going from 800 by 600 at scale 1 to 1600 by 1200 at scale 2 changes the physical size and the
  // scale, but not the logical size.
  change.logical_size = !(o.width / o.scale == n.width / n.scale) || !(o.height / o.scale == n.height / n.scale);
  change.scale = !(n.scale == o.scale);
  c.viewport = n;
  if (!change.any()) return;

  std::vector<WidgetId> relayout;
  std::unordered_set<WidgetId> in_set;
  // This pass must be complete before the next one, which skips widgets below those picked here.
  for (auto& e : c.entries) {
    if (e.widget->relayout_on_viewport_change().shares(change)) {
      relayout.push_back(e.id);
      in_set.insert(e.id);
    }
  }
  for (auto& e : c.entries) {
    if (in_set.count(e.id) || has_ancestor_in(c, e, in_set)) continue;
    const LayoutProps& p = e.layout_props;
    if (!p.min_width && !p.min_height && !p.max_width && !p.max_height) continue;
    // The same assigned width is resolved under the old and new viewport. With a minimum of 100 at
    // scale 1, widening from 1000 to 2000 moves 0.1 from 0.2 to 0.1 and needs layout, while 0.5
    // stays 0.5 and does not.
    const float ow = resolve(e.assigned_rect.width, p.min_width, p.max_width, o.scale, o.width);
    const float nw = resolve(e.assigned_rect.width, p.min_width, p.max_width, n.scale, n.width);
    const float oh = resolve(e.assigned_rect.height, p.min_height, p.max_height, o.scale, o.height);
    const float nh = resolve(e.assigned_rect.height, p.min_height, p.max_height, n.scale, n.height);
    // NaN never equals itself, so a NaN width or height also lands here; x and y need the explicit
    // test.
    if (!(ow == nw) || !(oh == nh) || std::isnan(e.assigned_rect.x) || std::isnan(e.assigned_rect.y)) {
      relayout.push_back(e.id);
      in_set.insert(e.id);
    }
  }
  for (WidgetId id : relayout) {
    MountedWidget* e = controller_entry(c, id);
    e->needs_layout = true;
    e->widget_scene_dirty = true;
    mark_ancestors(c, id, true);
  }
  if (!relayout.empty()) {
    c.layout_dirty = true;
    c.scene_dirty = true;
    if (c.metrics) c.activity.render_metrics_layout += relayout.size();
  }
  std::size_t repainted = 0;
  for (std::size_t i = 0; i < c.entries.size(); ++i) {
    MountedWidget& e = c.entries[i];
    // Separate from the layout choice: a widget may be in both groups and is then counted in both
    // metrics.
    if (!e.widget->repaint_on_viewport_change().shares(change)) continue;
    e.widget_scene_dirty = true;
    mark_ancestors(c, e.id, false);  // the widget's own subtree scene included
    ++repainted;
  }
  if (c.metrics) c.activity.render_metrics_scene += repainted;
  // One step of the generation covers the whole change; if no widget was picked, it stays as it
  // was.
  if (!relayout.empty() || repainted) {
    ++c.scene_generation;
    c.scene_dirty = true;
  }
}

void controller_set_opacity(VantrelController& c, WidgetId id, float opacity) {
  const float value = std::clamp(opacity, 0.0f, 1.0f);
  MountedWidget* e = controller_entry(c, id);
  // A change too small to count leaves the stored opacity alone as well.
  if (!e || std::fabs(value - e->opacity) <= kEpsilon) return;
  const float old = e->opacity;
  e->opacity = value;
  if (old <= kEpsilon || e->subtree_scene.fragments.empty()) {
    // Nothing composed can be scaled back up from zero: rebuild from the widgets.
    e->subtree_scene_dirty = true;
    controller_mark_scene_dirty(c, id);
    return;
  }
  // Composed fragments already carry the old opacity, so they are scaled by new over old: going
  // from 0.5 to 0.25 takes a fragment at 0.4 to 0.2. The upper bound is 1 / kEpsilon, the limit
  // for an old value just above kEpsilon.
  const float ratio = std::clamp(value / old, 0.0f, 8388608.0f);
  if (std::fabs(ratio - 1.0f) <= kEpsilon) return;
  std::unordered_set<std::uint64_t> keys;
  for (const auto& f : e->subtree_scene.fragments) keys.insert(f.fragment_key);
  // Ancestors hold these fragments in their own subtree scenes under the same keys. Each level up
  // to the root is rescaled, or the levels would disagree on the opacity.
  for (std::optional<WidgetId> at = id; at;) {
    MountedWidget* a = controller_entry(c, *at);
    if (!a) break;
    for (auto& f : a->subtree_scene.fragments) {
      if (keys.count(f.fragment_key)) f.opacity = std::clamp(f.opacity * ratio, 0.0f, 1.0f);
    }
    at = a->parent;
  }
  // No widget is marked dirty, since the composed fragments were changed directly.
  ++c.scene_generation;
  c.scene_dirty = true;
}

}  // namespace qim::vantrel_controller
