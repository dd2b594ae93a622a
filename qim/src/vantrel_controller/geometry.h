#pragma once
// Where widgets are on the window, and the operations that move, show and
// hide them or send one widget a direct command.

#include <optional>

#include "vantrel_controller/vantrel_controller.h"

namespace qim::vantrel_controller {

/// The arranged rectangle moved by the translations the scene applies without relayout.
std::optional<Rect> controller_widget_bounds(const VantrelController& c, WidgetId id);
/// The same after bringing layout up to date.
std::optional<Rect> controller_widget_bounds_after_layout(VantrelController& c, WidgetId id);
/// Own translations of the widget and its ancestors plus the content offsets that scroll it.
std::array<float, 2> controller_accumulated_offset(const VantrelController& c, WidgetId id);

/// Assigns a rectangle; a pure move of a clean widget translates it without relayout.
void controller_set_rect(VantrelController& c, WidgetId id, Rect rect, CallerLocation where = CallerLocation::current());
void controller_place_widget(VantrelController& c, WidgetId id, Rect rect,
                             CallerLocation where = CallerLocation::current());
/// Moves the arranged rectangles of a subtree and repaints it.
void controller_offset_subtree(VantrelController& c, WidgetId id, std::array<float, 2> delta);
/// Shows or hides a widget; hiding ends every pointer interaction and the focus inside it.
void controller_set_visible(VantrelController& c, WidgetId id, bool visible);
/// Ends the pointer scroll gesture; true when a dragging gesture was ended.
bool controller_end_scroll_gesture(VantrelController& c, bool cancelled);
/// Offers a tap at a window point to one widget; true when it handled it.
bool controller_tap_widget(VantrelController& c, WidgetId id, std::array<float, 2> point);
/// Takes the keyboard focus away; true when the old focus reported a change.
bool controller_clear_focus(VantrelController& c);
/// A text widget's selection report with every rectangle moved to window coordinates.
std::optional<vantrel_widgets::SelectionInfo> controller_text_selection_info(VantrelController& c, WidgetId id);
bool controller_text_command(VantrelController& c, WidgetId id, vantrel_widgets::TextCommand command);
bool controller_move_selection_handle(VantrelController& c, WidgetId id, std::uint8_t handle,
                                      std::array<float, 2> point);

}  // namespace qim::vantrel_controller
