/*
 * Keeps a flat table of mounted widgets and the tree laid over it, where entries name their parent
 * and hold lists of child ids. Inserting, replacing, removing and moving widgets update the table,
 * the child or root lists and two subtree summaries, then mark what must be laid out again.
 * Erasing shifts positions in the table and adding may move its storage, so ids are kept across
 * such changes and entries are looked up afresh. The remaining functions walk the tree to gather
 * widgets or test visibility.
 */
#include "vantrel_controller/controller_table.h"
#include "vantrel_controller/remove_children.h"

#include <algorithm>
#include <string>
#include <unordered_set>

#include "base/log.h"
#include "vantrel_controller/invalidation.h"

namespace qim::vantrel_controller {
namespace {

// Orders by z first and id second; ids grow with each mount, so equal z keeps mount order. For
// example z 1 with id 3 and z 0 with id 7 come out as 7, 3. An id without an entry sorts under the
// key 0, 0.
void sort_ids(const VantrelController& c, std::vector<WidgetId>& ids) {
  auto key = [&c](WidgetId id) {
    const MountedWidget* e = controller_entry(c, id);
    return e ? std::pair<std::int32_t, WidgetId>{e->layout_props.z, id} : std::pair<std::int32_t, WidgetId>{0, 0};
  };
  const auto before = [&](WidgetId a, WidgetId b) { return key(a) < key(b); };
  // Appending in mount order keeps a list sorted; a check is cheaper than a sort.
  if (std::is_sorted(ids.begin(), ids.end(), before)) return;
  std::stable_sort(ids.begin(), ids.end(), before);
}

// The index stores positions in `entries`, so it has to be rebuilt once an erase has shifted them.
void rebuild_index(VantrelController& c) {
  c.index.clear();
  for (std::size_t i = 0; i < c.entries.size(); ++i) c.index[c.entries[i].id] = i;
}

// Stopping early relies on an invariant: a widget marked as tracking in its subtree has its
// ancestors marked too.
void mark_tracking_ancestors(VantrelController& c, std::optional<WidgetId> at) {
  while (at) {
    MountedWidget* e = controller_entry(c, *at);
    if (!e || e->tracks_in_subtree) return;  // the rest of the path is marked already
    e->tracks_in_subtree = true;
    at = e->parent;
  }
}

// The two subtree summaries follow the tree after it lost or moved widgets.
void recompute_focusable(VantrelController& c) {
  // Both summaries restart from the widget's own flags, because the marking walks can set a flag
  // but not clear one whose last focusable or tracking descendant has gone.
  for (auto& m : c.entries) {
    m.focusable_in_subtree = m.focusable;
    m.tracks_in_subtree = m.tracks_position;
  }
  for (auto it = c.entries.rbegin(); it != c.entries.rend(); ++it) {
    if (it->focusable_in_subtree && it->parent) controller_mark_focusable_ancestors(c, *it->parent);
  }
  // A tracking ancestor is marked from the start and ends the walk early; the path above it is
  // covered by that ancestor's own turn in this loop.
  for (auto& m : c.entries) {
    if (m.tracks_position) mark_tracking_ancestors(c, m.parent);
  }
}

// Climbs from `of` towards the root, so the cost is the depth of the tree; a parent id without an
// entry ends the climb with false.
bool is_self_or_ancestor(const VantrelController& c, WidgetId candidate, WidgetId of) {
  for (std::optional<WidgetId> at = of; at;) {
    if (*at == candidate) return true;
    const MountedWidget* e = controller_entry(c, *at);
    if (!e) return false;
    at = e->parent;
  }
  return false;
}

// The widgets `id`'s widget is made of, mounted beneath it.
void mount_own_parts(VantrelController& c, WidgetId id) {
  MountedWidget* e = controller_entry(c, id);
  if (!e) return;
  // Parts go through the ordinary insert, which mounts the parts of each part in turn. `e` is not
  // read again once the loop runs, since an insert can reallocate `entries`; the widget it owns is
  // a separate heap object and stays where it is.
  for (std::unique_ptr<VantrelWidget>& part : e->widget->own_parts()) {
    const WidgetId mounted = controller_insert_widget(c, id, Rect{}, {}, std::move(part));
    // The mark lets controller_replace_widget tell these children from those mounted separately.
    if (MountedWidget* p = controller_entry(c, mounted)) p->own_part = true;
  }
}

}  // namespace

WidgetId controller_insert_widget(VantrelController& c, std::optional<WidgetId> parent, Rect rect,
                                  LayoutProps props, std::unique_ptr<VantrelWidget> widget) {
  if (parent && !controller_entry(c, *parent)) {
    // An entry under a missing parent would be in no child list: never laid
    // out, drawn or freed before the controller goes. Refuse it instead.
    log::warn(kLogTarget, "refused to mount a widget under parent " + std::to_string(*parent) +
                              ", which is not mounted");
    return 0;
  }
  const WidgetId id = c.next_id++;
  // The widget receives its id and the inset before it is asked whether it takes focus or tracks
  // position; those two answers are then stored in the entry.
  widget->on_mounted(id);
  (void)widget->set_inset(c.inset);
  const bool focusable = widget->is_focusable();
  const bool tracks = widget->tracks_position();

  MountedWidget e;
  e.parent = parent;
  e.widget = std::move(widget);
  e.id = id;
  e.assigned_rect = rect;
  e.arranged_rect = rect;
  e.layout_props = props;
  e.focusable = focusable;
  e.focusable_in_subtree = focusable;
  e.tracks_position = tracks;
  e.tracks_in_subtree = tracks;
  c.entries.push_back(std::move(e));
  c.index[id] = c.entries.size() - 1;

  if (parent) {
    if (focusable) controller_mark_focusable_ancestors(c, *parent);
    if (tracks) mark_tracking_ancestors(c, parent);
    // Looked up by id here because the push_back above may have moved the parent's entry.
    controller_entry(c, *parent)->children.push_back(id);
    controller_sort_children(c, *parent);
    controller_mark_dirty(c, *parent);
  } else {
    c.roots.push_back(id);
    controller_sort_roots(c);
    // A root has no parent to lay it out again, so it is marked itself.
    controller_mark_dirty(c, id);
  }
  // Parts name this widget as their parent and would be refused before its entry exists, so they
  // come last.
  mount_own_parts(c, id);
  return id;
}

WidgetId controller_mount_widget(VantrelController& c, std::optional<WidgetId> parent, Rect rect,
                                 LayoutProps props, std::unique_ptr<VantrelWidget> widget) {
  return controller_insert_widget(c, parent, rect, props, std::move(widget));
}

WidgetId controller_insert_child(VantrelController& c, WidgetId parent, Rect rect, LayoutProps props,
                                 std::unique_ptr<VantrelWidget> widget) {
  return controller_insert_widget(c, parent, rect, props, std::move(widget));
}

void controller_replace_widget(VantrelController& c, WidgetId id, std::unique_ptr<VantrelWidget> widget,
                               CallerLocation where) {
  MountedWidget* e = controller_entry(c, id);
  if (!e) return;  // the offered widget is dropped with the pointer
  widget->on_mounted(id);
  e->widget = std::move(widget);
  // Focus is held by id and not by object, so the new widget has to be told that it has it,
  // provided the window has focus as well.
  if (c.focused == id && c.window_focused) (void)e->widget->set_focused(true);
  // The parts of the widget replaced went with it; the new one brings its own.
  std::vector<WidgetId> parts;
  // The ids are gathered first because each removal rewrites this child list and the table that
  // `e` points into.
  for (WidgetId child : e->children) {
    if (const MountedWidget* ce = controller_entry(c, child); ce && ce->own_part) parts.push_back(child);
  }
  for (WidgetId part : parts) controller_remove_subtree(c, part);
  mount_own_parts(c, id);
  controller_mark_dirty(c, id, where);
}

// Leaves `id` itself out, which is why remove_subtrees adds each top before calling this. Child
// ids without an entry are skipped along with anything below them.
void controller_collect_subtree(const VantrelController& c, WidgetId id, std::vector<WidgetId>& out) {
  const MountedWidget* e = controller_entry(c, id);
  if (!e) return;
  for (WidgetId child : e->children) {
    if (!controller_entry(c, child)) continue;
    out.push_back(child);
    controller_collect_subtree(c, child, out);
  }
}

namespace {

// Unmounts `tops` (children of `parent`, or roots) with all their
// descendants in one pass over the table.
void remove_subtrees(VantrelController& c, std::optional<WidgetId> parent, const std::vector<WidgetId>& tops) {
  std::vector<WidgetId> removed;
  for (WidgetId top : tops) {
    if (!controller_entry(c, top)) continue;
    removed.push_back(top);
    controller_collect_subtree(c, top, removed);
  }
  if (removed.empty()) return;
  const std::unordered_set<WidgetId> gone(removed.begin(), removed.end());

  // Focus, press, hover, capture and last scroll are held as ids, so they are cleared when they
  // name a widget about to go; a press gives up its button together with its target.
  if (c.focused && gone.count(*c.focused)) c.focused.reset();
  if (c.pressed && gone.count(*c.pressed)) {
    c.pressed.reset();
    c.press_button.reset();
  }
  if (c.hovered && gone.count(*c.hovered)) c.hovered.reset();
  if (c.captured && gone.count(*c.captured)) c.captured.reset();
  if (c.last_scrolled && gone.count(*c.last_scrolled)) c.last_scrolled.reset();

  if (parent) {
    if (MountedWidget* p = controller_entry(c, *parent)) {
      std::erase_if(p->children, [&gone](WidgetId child) { return gone.count(child) != 0; });
      controller_sort_children(c, *parent);
    }
  } else {
    std::erase_if(c.roots, [&gone](WidgetId root) { return gone.count(root) != 0; });
  }

  std::erase_if(c.entries, [&gone](const MountedWidget& m) { return gone.count(m.id) != 0; });
  std::erase_if(c.layer_cache, [&gone](const auto& kv) { return gone.count(kv.first.widget) != 0; });
  // Must come before recompute_focusable, which climbs the tree through lookups by id.
  rebuild_index(c);

  recompute_focusable(c);

  if (parent) {
    controller_mark_dirty(c, *parent);
  } else {
    // No parent is left to mark, so the remaining entries are all flagged for layout and drawing,
    // together with the controller's own flags and scene generation.
    if (c.metrics) ++c.activity.full_layout;
    for (auto& m : c.entries) {
      m.needs_layout = m.subtree_needs_layout = m.widget_scene_dirty = m.subtree_scene_dirty = true;
    }
    ++c.scene_generation;
    c.layout_dirty = true;
    c.scene_dirty = true;
  }
}

}  // namespace

void controller_remove_subtree(VantrelController& c, WidgetId id) {
  MountedWidget* e = controller_entry(c, id);
  if (!e) return;
  // The parent is passed by value, so it stays valid after the entry it was read from is erased.
  remove_subtrees(c, e->parent, {id});
}

void controller_remove_children(VantrelController& c, WidgetId id) {
  if (!controller_entry(c, id)) return;
  // The child list arrives as a copy, so it can be read while the parent's own list shrinks. With
  // no children the call ends without marking anything dirty.
  remove_subtrees(c, id, controller_children_of(c, id));
}

// Unknown ids and repeats are dropped and unlisted children keep their relative order: children 3,
// 5, 7 with order 5, 9, 5 become 5, 3, 7. An unchanged order causes no new layout.
void controller_reorder_children(VantrelController& c, WidgetId id, const std::vector<WidgetId>& order) {
  MountedWidget* e = controller_entry(c, id);
  if (!e) return;
  std::vector<WidgetId> next;
  next.reserve(e->children.size());
  auto is_child = [e](WidgetId x) { return std::find(e->children.begin(), e->children.end(), x) != e->children.end(); };
  for (WidgetId x : order) {
    if (is_child(x) && std::find(next.begin(), next.end(), x) == next.end()) next.push_back(x);
  }
  for (WidgetId x : e->children) {
    if (std::find(next.begin(), next.end(), x) == next.end()) next.push_back(x);
  }
  if (next == e->children) return;
  e->children = std::move(next);
  controller_mark_dirty(c, id);
}

void controller_set_children(VantrelController& c, WidgetId parent, const std::vector<WidgetId>& ids) {
  MountedWidget* p = controller_entry(c, parent);
  if (!p) return;
  std::vector<WidgetId> next;
  for (WidgetId id : ids) {
    // With 1 above 2 above 3, asking for 1 as a child of 3 meets 1 on the climb from 3 and skips
    // it.
    if (!controller_entry(c, id) || is_self_or_ancestor(c, id, parent)) continue;  // no cycles
    if (std::find(next.begin(), next.end(), id) == next.end()) next.push_back(id);
  }
  for (WidgetId id : p->children) {
    if (std::find(next.begin(), next.end(), id) == next.end()) next.push_back(id);
  }
  if (next == p->children) return;
  std::vector<WidgetId> touched;
  for (WidgetId id : next) {
    MountedWidget* e = controller_entry(c, id);
    // Children that are already here only change place in the list, so their parent link stays as
    // it is.
    if (e->parent == parent) continue;
    if (e->parent) {
      if (MountedWidget* old = controller_entry(c, *e->parent)) {
        std::erase(old->children, id);
        touched.push_back(*e->parent);
      }
    } else {
      std::erase(c.roots, id);
    }
    e->parent = parent;
    controller_mark_dirty(c, id);  // placed anew by its new parent
  }
  controller_entry(c, parent)->children = std::move(next);
  // A moved subtree takes its focusable and tracking widgets to other ancestors, so the summaries
  // on the old and new paths both have to be worked out again.
  recompute_focusable(c);
  for (WidgetId old : touched) controller_mark_dirty(c, old);
  controller_mark_dirty(c, parent);
}

std::vector<WidgetId> controller_children_of(const VantrelController& c, WidgetId id) {
  const MountedWidget* e = controller_entry(c, id);
  return e ? e->children : std::vector<WidgetId>{};
}

// A hidden or out-of-view widget cuts off its whole subtree. The tests begin at `id`, so the state
// of its ancestors has no say here; controller_in_view answers for those.
void controller_collect_focusable(VantrelController& c, WidgetId id, std::vector<WidgetId>& out) {
  MountedWidget* e = controller_entry(c, id);
  if (!e || !e->visible || !e->layout_visible || !e->in_view) return;
  if (e->widget->is_focusable()) out.push_back(id);
  const std::vector<WidgetId> children = e->children;
  for (WidgetId child : children) controller_collect_focusable(c, child, out);
}

void controller_sort_children(VantrelController& c, WidgetId id) {
  MountedWidget* e = controller_entry(c, id);
  if (!e) return;
  std::vector<WidgetId> sorted = e->children;
  sort_ids(c, sorted);
  controller_entry(c, id)->children = std::move(sorted);
}

void controller_sort_roots(VantrelController& c) { sort_ids(c, c.roots); }

// Begins with `id` itself and climbs to the root, without the early stop that
// mark_tracking_ancestors makes.
void controller_mark_focusable_ancestors(VantrelController& c, WidgetId id) {
  std::optional<WidgetId> at = id;
  while (at) {
    MountedWidget* e = controller_entry(c, *at);
    if (!e) return;
    e->focusable_in_subtree = true;
    at = e->parent;
  }
}

// One hidden ancestor, or a parent id without an entry, makes the answer false; passing the root
// makes it true.
bool controller_shown_chain(const VantrelController& c, WidgetId id) {
  std::optional<WidgetId> at = id;
  while (at) {
    const MountedWidget* e = controller_entry(c, *at);
    if (!e || !e->visible || !e->layout_visible) return false;
    at = e->parent;
  }
  return true;
}

bool controller_in_view(const VantrelController& c, WidgetId id) {
  std::optional<WidgetId> at = id;
  while (at) {
    const MountedWidget* e = controller_entry(c, *at);
    // Checked at each level, because a widget in view within its container is still out of sight
    // when that container is not.
    if (!e || !e->visible || !e->layout_visible || !e->in_view) return false;
    at = e->parent;
  }
  return true;
}

}  // namespace qim::vantrel_controller
