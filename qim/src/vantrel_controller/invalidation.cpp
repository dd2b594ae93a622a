/*
 * Records what has gone stale as flags on table entries and leaves the work to later passes.
 * Relayout marks and repaint marks climb from a widget to its root, so a pass starting at the
 * roots can skip unmarked branches. Each change also raises scene_generation, and that counter
 * tells whether the remembered paint steps still account for everything that changed since the
 * last build.
 */
#include "vantrel_controller/invalidation.h"

#include <string>

#include "vantrel_controller/controller_table.h"

namespace qim::vantrel_controller {
namespace {

constexpr std::size_t kMaxPaintSteps = 64;

std::pair<std::string, std::uint32_t> location_key(const CallerLocation& where) {
  return {where.file_name(), where.line()};
}

template <typename F>
void for_path(VantrelController& c, WidgetId id, F&& f) {
  std::optional<WidgetId> at = id;
  while (at) {
    MountedWidget* e = controller_entry(c, *at);
    if (!e) return;
    f(*e);
    at = e->parent;
  }
}

template <typename F>
void for_ancestors(VantrelController& c, WidgetId id, F&& f) {
  const MountedWidget* e = controller_entry(c, id);
  if (!e || !e->parent) return;
  for_path(c, *e->parent, f);
}

}  // namespace

void controller_mark_dirty(VantrelController& c, WidgetId id, CallerLocation where) {
  MountedWidget* e = controller_entry(c, id);
  if (c.metrics) {
    ++c.activity.layout;
    ++c.activity.layout_callers[location_key(where)];
    if (e) ++c.activity.layout_widgets[std::string(e->widget->type_name())];
  }
  if (e) e->needs_layout = true;
  // The whole path gets widget_scene_dirty here, which also keeps an ancestor from counting as
  // clean, and so from being merely translated, when its own parent is laid out.
  for_path(c, id, [](MountedWidget& m) {
    m.subtree_needs_layout = true;
    m.widget_scene_dirty = true;
    m.subtree_scene_dirty = true;
  });
  ++c.scene_generation;
  c.layout_dirty = true;
  c.scene_dirty = true;
}

void controller_invalidate(VantrelController& c, WidgetId id, CallerLocation where) {
  MountedWidget* e = controller_entry(c, id);
  if (c.metrics) {
    ++c.activity.node_scene;
    ++c.activity.dirty_callers[location_key(where)];
    if (e) ++c.activity.dirty_widgets[std::string(e->widget->type_name())];
  }
  // While only own drawings changed since the scene was built, each such
  // widget is remembered: the build may then take their drawings in place
  // (paint_step.h). Any other change raises the generation past the last
  // remembered one and so ends the list.
  const bool only_own_drawings =
      c.scene_generation == c.built_generation ||
      (!c.paint_steps.empty() && c.scene_generation == c.paint_step_generation);
  // Example: built at 7, repainting A gives generation 8 and remembers 8. A relayout mark then
  // makes it 9, so repainting B compares 9 with 8 and drops A.
  if (!only_own_drawings) c.paint_steps.clear();
  if (e) e->widget_scene_dirty = true;
  for_path(c, id, [](MountedWidget& m) { m.subtree_scene_dirty = true; });
  ++c.scene_generation;
  c.scene_dirty = true;
  // An unknown id has still raised the generation but is not remembered, so a list in progress
  // ends here too.
  if (!e || !only_own_drawings) return;
  // So many at once are a change of much of the window, built anew.
  if (c.paint_steps.size() >= kMaxPaintSteps) {
    // With the list empty and the generation past built_generation, later repaints cannot start a
    // new list until a build brings the two level again.
    c.paint_steps.clear();
    return;
  }
  // Comparing with the last entry catches a widget repainted in a row; other duplicates are
  // removed when the steps are patched.
  if (c.paint_steps.empty() || c.paint_steps.back() != id) c.paint_steps.push_back(id);
  c.paint_step_generation = c.scene_generation;
}

void controller_repaint(VantrelController& c, WidgetId id) {
  if (!controller_entry(c, id)) return;
  if (c.metrics) ++c.activity.widget_scene;
  controller_invalidate(c, id);
}

void controller_invalidate_subtree(VantrelController& c, WidgetId id) {
  if (c.metrics) {
    ++c.activity.subtree_scene;
    ++c.activity.dirty_callers[location_key(CallerLocation::current())];
  }
  std::vector<WidgetId> ids;
  if (controller_entry(c, id)) ids.push_back(id);
  controller_collect_subtree(c, id, ids);
  for (WidgetId x : ids) {
    MountedWidget* m = controller_entry(c, x);
    m->widget_scene_dirty = true;
    m->subtree_scene_dirty = true;
  }
  for_ancestors(c, id, [](MountedWidget& m) { m.subtree_scene_dirty = true; });
  ++c.scene_generation;
  c.scene_dirty = true;
}

void controller_mark_scene_dirty(VantrelController& c, WidgetId id) {
  if (c.metrics) ++c.activity.ancestor_subtree_scene;
  for_ancestors(c, id, [](MountedWidget& m) { m.subtree_scene_dirty = true; });
  ++c.scene_generation;
  c.scene_dirty = true;
}

}  // namespace qim::vantrel_controller
