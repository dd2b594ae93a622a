/*
 * Turns assigned rectangles into arranged ones, going down from the marked roots. Laying out a
 * widget clamps its size, measures its children, lets it place them, and then lays out, translates
 * or skips each child depending on its marks and how its rectangle changed. Rectangles use units
 * in which the viewport is 2 wide and 2 high, while widths and content heights passed to and from
 * widgets are logical px, so values are converted at that border. Layout callbacks run after the
 * tree has been walked, and what they change gets one more walk in the same pass.
 */
#include "vantrel_controller/layout.h"

#include <cmath>
#include <string>
#include <unordered_set>

#include "base/log.h"
#include "vantrel_controller/controller_table.h"
#include "vantrel_controller/geometry.h"
#include "vantrel_controller/invalidation.h"
#include "vantrel_controller/scene_translation.h"

namespace qim::vantrel_controller {
namespace {

using vantrel_widgets::ChildLayout;
using vantrel_widgets::ChildPlacement;
using Visited = std::unordered_set<WidgetId>;

// Logical px to layout units: 100 px at scale 2 in a viewport 800 wide is 100 * 2 / 800 * 2 = 0.5.
// The lower bound of 1 avoids dividing by zero for an empty viewport.
float units_x(const Viewport& v, float px) { return px * v.scale / std::max(v.width, 1.0f) * 2.0f; }
float units_y(const Viewport& v, float px) { return px * v.scale / std::max(v.height, 1.0f) * 2.0f; }

// max/min written so that a NaN bound leaves the value as it is.
float raise_to(float v, float bound) { return bound > v ? bound : v; }

// Bounds in the frame layout works in: arranged rectangles are placed before
// the offsets of ancestors that this pass does not lay out again (a relayout
// in place below a list scrolled by translation), so those offsets are taken
// out; the widget's own translation and that of laid-out ancestors stay in.
std::optional<Rect> layout_frame_bounds(const VantrelController& c, WidgetId id) {
  const MountedWidget* e = controller_entry(c, id);
  auto b = controller_widget_bounds(c, id);
  if (!e || !b || !e->parent) return b;
  const auto above = controller_accumulated_offset(c, *e->parent);
  return b->moved(-above[0], -above[1]);
}
float lower_to(float v, float bound) { return bound < v ? bound : v; }

std::optional<float> intrinsic_main_axis(VantrelController& c, WidgetId id, Visited& visited);

// Unmounted children get no record, so widths and placements are matched to records by index, not
// to the entry's child list.
std::vector<ChildLayout> child_records(VantrelController& c, WidgetId id, bool with_intrinsic, Visited* visited) {
  std::vector<ChildLayout> out;
  const MountedWidget* e = controller_entry(c, id);
  if (!e) return out;
  const std::vector<WidgetId> children = e->children;
  for (WidgetId child : children) {
    const MountedWidget* ce = controller_entry(c, child);
    if (!ce) continue;
    ChildLayout r;
    r.min_width = ce->layout_props.min_width;
    r.min_height = ce->layout_props.min_height;
    r.max_width = ce->layout_props.max_width;
    r.max_height = ce->layout_props.max_height;
    r.id = child;
    r.requested = ce->assigned_rect;
    // Written as a comparison so that a NaN flex becomes 0 as well as a negative one.
    r.flex = ce->layout_props.flex > 0.0f ? ce->layout_props.flex : 0.0f;
    r.visible = ce->visible;
    out.push_back(r);
  }
  if (with_intrinsic) {
    for (auto& r : out) {
      // A caller already inside a measurement passes its path on, so that a cycle through its
      // ancestors is noticed; without one, each child starts a path of its own.
      if (visited) {
        r.intrinsic_extent = intrinsic_main_axis(c, r.id, *visited);
      } else {
        r.intrinsic_extent = controller_measure_intrinsic_main_axis(c, r.id);
      }
    }
  }
  return out;
}

// Asks the widget for a height at this width, then for its fixed height, and failing both measures
// the children and lets the widget combine them. The result is logical px; none means that no
// source gave a height.
std::optional<float> content_height(VantrelController& c, WidgetId id, float width, Visited& visited) {
  if (visited.count(id)) {
    log::warn(kLogTarget, "measure_widget_content_height: detected widget cycle at id=" + std::to_string(id) +
                              "; skipping branch");
    return std::nullopt;
  }
  MountedWidget* e = controller_entry(c, id);
  if (!e) return std::nullopt;
  visited.insert(id);
  std::optional<float> result = e->widget->height_for_width(width, c.viewport);
  // A widget that states one height wants it at every width: a single-line
  // field placed in a column would otherwise get none.
  if (!result) result = e->widget->preferred_height();
  if (!result) {
    auto records = child_records(c, id, false, nullptr);
    auto widths = controller_widget(c, id)->child_widths(width, records, c.viewport);
    if (widths && widths->size() != records.size()) {
      log::warn(kLogTarget, std::string(controller_widget(c, id)->type_name()) + " returned " +
                                std::to_string(widths->size()) + " child measurement widths for " +
                                std::to_string(records.size()) + " children");
    } else if (widths) {
      for (std::size_t i = 0; i < records.size(); ++i) {
        // A hidden child, or one given no width, keeps its record but without a measured height.
        if (!records[i].visible || !(*widths)[i]) continue;
        auto h = content_height(c, records[i].id, std::max((*widths)[i].value(), 0.0f), visited);
        if (h) records[i].measured_height = units_y(c.viewport, *h);
      }
      if (VantrelWidget* w = controller_widget(c, id)) {
        auto u = w->height_from_children(records, c.viewport);
        // Back from layout units to logical px, the inverse of units_y: 0.5 units in a viewport
        // 600 high at scale 1 is 0.5 * 0.5 * 600 = 150 px.
        if (u) result = std::max(*u, 0.0f) * 0.5f * c.viewport.height / c.viewport.scale;
      }
    }
  }
  visited.erase(id);  // only the current path: a shared widget is measured per branch
  return result;
}

// Recurses to the leaves first, since each widget needs its children's extents to state its own.
// The result stays in layout units, unlike that of content_height.
std::optional<float> intrinsic_main_axis(VantrelController& c, WidgetId id, Visited& visited) {
  if (visited.count(id)) {
    log::warn(kLogTarget, "measure_intrinsic_main_axis: detected widget cycle at id=" + std::to_string(id) +
                              "; skipping branch");
    return std::nullopt;
  }
  if (!controller_entry(c, id)) return std::nullopt;
  visited.insert(id);
  auto records = child_records(c, id, true, &visited);
  std::optional<float> result;
  if (VantrelWidget* w = controller_widget(c, id)) result = w->height_from_children(records, c.viewport);
  visited.erase(id);
  return result;
}

void run_layout_cycle(VantrelController& c) {
  // A copy, so that a change to the root list while widgets are being laid out cannot upset the
  // loop.
  const std::vector<WidgetId> roots = c.roots;
  for (WidgetId r : roots) {
    const MountedWidget* e = controller_entry(c, r);
    if (e && e->subtree_needs_layout) controller_layout_widget(c, r, {0.0f, 0.0f}, std::nullopt);
  }
}

// Collects and runs the widgets' layout callbacks; false when there were none.
bool run_callbacks(VantrelController& c) {
  std::vector<std::pair<WidgetId, vantrel_widgets::LayoutCallback>> actions;
  for (auto& e : c.entries) {
    // All callbacks are gathered before the first one runs, because an action may mount or remove
    // widgets and so change the table being walked.
    if (auto cb = e.widget->take_layout_callback()) actions.emplace_back(e.id, std::move(*cb));
  }
  if (actions.empty()) return false;
  for (auto& [id, action] : actions) action(c, id);
  return true;
}

}  // namespace

void controller_ensure_layout(VantrelController& c) {
  if (c.metrics) ++c.activity.layout_rebuilds;
  run_layout_cycle(c);
  bool clear = c.entries.empty() || !run_callbacks(c);
  if (!clear) {
    // A second cycle lays out what the first callbacks changed; callbacks of
    // this cycle run too, but their effects wait for the next pass.
    run_layout_cycle(c);
    clear = c.entries.empty() || !run_callbacks(c);
  }
  // If the second round ran callbacks as well, layout_dirty stays set, and the next
  // controller_ensure_layout_if_dirty does another pass.
  if (clear) c.layout_dirty = false;
  c.scene_dirty = true;
}

void controller_ensure_layout_if_dirty(VantrelController& c) {
  if (c.layout_dirty) controller_ensure_layout(c);
}

void controller_layout_widget(VantrelController& c, WidgetId id, std::array<float, 2> origin,
                              std::optional<Rect> rect) {
  MountedWidget* e = controller_entry(c, id);
  if (!e) return;
  const Viewport vp = c.viewport;
  const Rect base = rect ? *rect : e->assigned_rect;
  const LayoutProps props = e->layout_props;
  float w = std::max(base.width, 0.0f);
  float h = std::max(base.height, 0.0f);
  // The maximum is applied after the minimum and so wins when they conflict: a minimum of 200 px
  // with a maximum of 150 px gives 150.
  if (props.min_width) w = raise_to(w, units_x(vp, *props.min_width));
  if (props.max_width) w = lower_to(w, units_x(vp, *props.max_width));
  if (props.min_height) h = raise_to(h, units_y(vp, *props.min_height));
  if (props.max_height) h = lower_to(h, units_y(vp, *props.max_height));

  auto records = child_records(c, id, true, nullptr);
  const float available = std::max(std::fabs(w) * 0.5f * vp.width / vp.scale, 0.0f);
  auto widths = controller_widget(c, id)->child_widths(available, records, vp);
  // A list of the wrong length cannot be matched to the children, so it is ignored and they go on
  // without measured heights.
  if (widths && widths->size() == records.size()) {
    for (std::size_t i = 0; i < records.size(); ++i) {
      if (!records[i].visible || !(*widths)[i]) continue;
      auto ch = controller_measure_content_height(c, records[i].id, (*widths)[i].value());
      if (ch) records[i].measured_height = units_y(vp, *ch);
    }
  }

  // Has to be read before the translations are zeroed below, as the bounds include them.
  const std::optional<Rect> before = layout_frame_bounds(c, id);
  const Rect arranged{base.x + origin[0], base.y + origin[1], w, h};
  // Measuring has called into widgets since the entry was looked up, so the pointer is fetched
  // again.
  e = controller_entry(c, id);
  if (!e) return;
  if (!before || !(*before == arranged)) {
    e->widget_scene_dirty = true;
    e->subtree_scene_dirty = true;
  }
  e->arranged_rect = arranged;
  // The new rectangle already states the final place; a translation left from an earlier move
  // would be added to it a second time.
  e->own_translation = {0.0f, 0.0f};
  e->content_offset = {0.0f, 0.0f};
  e->widget->on_arranged(arranged, vp);
  auto placements = controller_widget(c, id)->arrange_children(arranged.local(), records, vp);
  std::vector<ChildPlacement> place;
  // Without a usable arrangement, each child is shown at the rectangle assigned to it.
  if (placements && placements->size() == records.size()) {
    place = std::move(*placements);
  } else {
    for (const auto& r : records) place.push_back(ChildPlacement{r.requested, true});
  }

  // A quarter of a viewport pixel in layout units: at width 800, 0.25 / 800 * 2 = 0.000625.
  // Smaller differences in size do not count as a resize.
  const float thr_x = 0.25f / std::max(vp.width, 1.0f) * 2.0f;
  const float thr_y = 0.25f / std::max(vp.height, 1.0f) * 2.0f;
  bool visibility_changed = false;
  // Clean children that only moved are translated together after the loop.
  std::vector<ChildMove> moves;
  for (std::size_t i = 0; i < records.size(); ++i) {
    const WidgetId child = records[i].id;
    MountedWidget* ce = controller_entry(c, child);
    if (!ce) continue;
    const ChildPlacement& q = place[i];
    // A child that changes between shown and hidden is fully marked. One being hidden is skipped
    // just below and keeps the marks, so it is laid out when it is shown again.
    if (ce->layout_visible != q.shown) {
      ce->needs_layout = ce->subtree_needs_layout = ce->widget_scene_dirty = ce->subtree_scene_dirty = true;
      ce->layout_visible = q.shown;
      visibility_changed = true;
    }
    ce->in_view = q.in_view;
    if (!q.shown) continue;
    // Placements are relative to this widget's corner, while current bounds are in the layout
    // frame, so the corner is added before the two are compared.
    const Rect target{q.rect.x + arranged.x, q.rect.y + arranged.y, q.rect.width, q.rect.height};
    const Rect cur = layout_frame_bounds(c, child).value_or(ce->arranged_rect);
    const bool clean = !ce->needs_layout && !ce->subtree_needs_layout && !ce->widget_scene_dirty;
    const bool resized = std::fabs(cur.width - q.rect.width) > thr_x || std::fabs(cur.height - q.rect.height) > thr_y;
    // A stale drawing rules out translation. A child moved this way keeps its old size, even if
    // the new one differs by less than the threshold.
    if (clean && !resized && !(target == cur)) {
      moves.push_back({child, {target.x - cur.x, target.y - cur.y}});
      continue;
    }
    const auto bounds = layout_frame_bounds(c, child);
    // Reached with a stale drawing but valid layout, for instance: if the rectangle is exactly the
    // same, the child needs a repaint and no layout.
    if (!ce->needs_layout && !ce->subtree_needs_layout && bounds && *bounds == target) continue;
    controller_layout_widget(c, child, {arranged.x, arranged.y}, q.rect);
  }
  if (!moves.empty()) visual_scene_translate_children(c, id, moves);
  // The set of drawn children has changed, so this widget's scene and those composed above it are
  // stale even if no rectangle moved.
  if (visibility_changed) {
    if (MountedWidget* me = controller_entry(c, id)) me->widget_scene_dirty = me->subtree_scene_dirty = true;
    controller_mark_scene_dirty(c, id);
  }
  if (MountedWidget* me = controller_entry(c, id)) me->needs_layout = me->subtree_needs_layout = false;
}

std::optional<float> controller_measure_content_height(VantrelController& c, WidgetId id, float width) {
  Visited visited;
  return content_height(c, id, std::max(width, 0.0f), visited);
}

std::optional<float> controller_measure_intrinsic_main_axis(VantrelController& c, WidgetId id) {
  Visited visited;
  return intrinsic_main_axis(c, id, visited);
}

std::optional<float> controller_intrinsic_width(VantrelController& c, WidgetId id) {
  MountedWidget* e = controller_entry(c, id);
  if (!e) return std::nullopt;
  if (auto own = e->widget->intrinsic_width(c.viewport)) return own;
  float widest = 0.0f;
  const std::vector<WidgetId> children = e->children;
  for (WidgetId child : children) {
    const MountedWidget* ce = controller_entry(c, child);
    if (!ce || !ce->visible || !ce->layout_visible) continue;
    float v;
    // The child's own answer comes first, then its minimum width, then its assigned width
    // converted to logical px: 0.5 units at viewport width 800 and scale 1 is 200 px.
    if (auto iw = controller_intrinsic_width(c, child)) {
      v = *iw;
    } else if (ce->layout_props.min_width) {
      v = *ce->layout_props.min_width;
    } else {
      v = std::fabs(ce->assigned_rect.width) * 0.5f * c.viewport.width / c.viewport.scale;
    }
    widest = std::max(widest, std::max(v, 0.0f));
  }
  // Zero is reported as none, so that a caller can fall back on another width.
  return widest > 0.0f ? std::optional<float>(widest) : std::nullopt;
}

bool controller_set_layout_props(VantrelController& c, WidgetId id, const LayoutProps& props) {
  MountedWidget* e = controller_entry(c, id);
  if (!e || e->layout_props.same_as(props)) return false;
  e->layout_props = props;
  const std::optional<WidgetId> parent = e->parent;
  // A parent uses its children's limits and flex to arrange them, so the parent is marked; a root
  // has none and is marked itself.
  if (parent) {
    controller_sort_children(c, *parent);
    controller_mark_dirty(c, *parent);
  } else {
    controller_sort_roots(c);
    controller_mark_dirty(c, id);
  }
  return true;
}

}  // namespace qim::vantrel_controller
