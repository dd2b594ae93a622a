#pragma once
// Operations on a window's one text selection and its menu entry. A selection
// is named by (widget, serial); naming one that is no longer current changes
// nothing.

#include <cstdint>
#include <utility>
#include <vector>

#include "vantrel_overlay/runtime/overlay_handle.h"

namespace qim::vantrel_overlay::runtime {

/// A long press starts a selection on `widget`; a shown menu of the previous
/// one is closed. Answers the new selection's serial.
std::uint64_t text_selection_start(const OverlayHandle& handle, WidgetId widget);
/// Records the menu opened for the selection; false when it is no longer current.
bool text_selection_attach_menu(const OverlayHandle& handle, WidgetId widget, std::uint64_t serial, OverlayId menu);
/// Ends a current selection; a shown menu's id joins the pending closes.
/// Answers the previous phase and menu id (phase None when not current).
std::pair<SelectionPhase, OverlayId> text_selection_take(const OverlayHandle& handle, WidgetId widget,
                                                         std::uint64_t serial);
/// Ends the selection and queues its menu's close at once.
void text_selection_end(const OverlayHandle& handle, WidgetId widget, std::uint64_t serial);
bool text_selection_is_active(const OverlayHandle& handle, WidgetId widget, std::uint64_t serial);
/// The entry `id` was closed (by any route): forget it.
void text_selection_forget(const OverlayHandle& handle, OverlayId id);

/// Overlay step: ends the selection when focus left its widget or the widget
/// no longer reports a selection.
void text_selection_check(const OverlayHandle& handle, VantrelController& controller);
/// Overlay step: the menus waiting to be closed, leaving none.
std::vector<OverlayId> text_selection_take_pending(const OverlayHandle& handle);

}  // namespace qim::vantrel_overlay::runtime
