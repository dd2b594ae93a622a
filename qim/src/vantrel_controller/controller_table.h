#pragma once
// Mounting, replacing, reordering and removing widgets.

#include <memory>
#include <optional>
#include <vector>

#include "vantrel_controller/vantrel_controller.h"

namespace qim::vantrel_controller {

/// Mounts a widget under `parent` (or as a root) in `rect`; returns its new id.
/// A parent that is not mounted is refused: the widget is dropped, a warning
/// logged, and no id is given out (0 is returned).
WidgetId controller_insert_widget(VantrelController& c, std::optional<WidgetId> parent, Rect rect,
                                  LayoutProps props, std::unique_ptr<VantrelWidget> widget);
/// Same as controller_insert_widget; used by containers from layout callbacks.
WidgetId controller_mount_widget(VantrelController& c, std::optional<WidgetId> parent, Rect rect,
                                 LayoutProps props, std::unique_ptr<VantrelWidget> widget);
/// Mounts a widget as the last child of `parent` (rect relative to the parent's centre).
WidgetId controller_insert_child(VantrelController& c, WidgetId parent, Rect rect, LayoutProps props,
                                 std::unique_ptr<VantrelWidget> widget);
/// The new widget object takes over the entry; an unknown id drops it.
void controller_replace_widget(VantrelController& c, WidgetId id, std::unique_ptr<VantrelWidget> widget,
                               CallerLocation where = CallerLocation::current());
/// Unmounts a widget and all its descendants.
void controller_remove_subtree(VantrelController& c, WidgetId id);
/// Puts the listed children first, in the order given; never adds or removes children.
void controller_reorder_children(VantrelController& c, WidgetId id, const std::vector<WidgetId>& order);
/// Makes `ids` the parent's children in that order (duplicates, unknown ids and
/// ancestors of the parent skipped; ids from elsewhere are moved here). Current
/// children left out of `ids` follow at the end, so none is orphaned.
void controller_set_children(VantrelController& c, WidgetId parent, const std::vector<WidgetId>& ids);
std::vector<WidgetId> controller_children_of(const VantrelController& c, WidgetId id);
/// Appends the focus candidates of a shown subtree in Tab order, those a
/// container keeps out of view (controller_in_view) left out.
void controller_collect_focusable(VantrelController& c, WidgetId id, std::vector<WidgetId>& out);
void controller_sort_children(VantrelController& c, WidgetId id);
void controller_sort_roots(VantrelController& c);
void controller_mark_focusable_ancestors(VantrelController& c, WidgetId id);
/// Appends all descendants, depth first, each child before its own descendants.
void controller_collect_subtree(const VantrelController& c, WidgetId id, std::vector<WidgetId>& out);
/// The mounted widget as its concrete type `T` (which names its identity as
/// `T::kTypeId`); null for another type or an id that is not mounted.
template <typename T>
T* controller_widget_as(VantrelController& c, WidgetId id) {
  VantrelWidget* w = controller_widget(c, id);
  if (!w || !(w->type_id() == T::kTypeId)) return nullptr;
  return static_cast<T*>(w);
}


/// True when the widget and every ancestor are mounted, visible and laid out as shown.
bool controller_shown_chain(const VantrelController& c, WidgetId id);
/// As controller_shown_chain, and no container on the way keeps it out of
/// view: what a person can see, and so reach by keys or hear read.
bool controller_in_view(const VantrelController& c, WidgetId id);

}  // namespace qim::vantrel_controller
