#pragma once
// Marking widgets for relayout and repaint. Nothing is recomputed here: flags
// are set on the widget and the path to its root, and the next layout pass and
// scene build follow them.

#include "vantrel_controller/vantrel_controller.h"

namespace qim::vantrel_controller {

/// Relayout and repaint: for changes that can alter a size or an arrangement.
void controller_mark_dirty(VantrelController& c, WidgetId id, CallerLocation where = CallerLocation::current());
/// Repaint without relayout: for changes of appearance only.
void controller_invalidate(VantrelController& c, WidgetId id, CallerLocation where = CallerLocation::current());
/// As controller_invalidate, counted separately; nothing at all for an unknown id.
void controller_repaint(VantrelController& c, WidgetId id);
/// Repaint a widget and every descendant.
void controller_invalidate_subtree(VantrelController& c, WidgetId id);
/// Only the ancestors' composed scenes are stale (a child moved without re-render).
void controller_mark_scene_dirty(VantrelController& c, WidgetId id);

}  // namespace qim::vantrel_controller
