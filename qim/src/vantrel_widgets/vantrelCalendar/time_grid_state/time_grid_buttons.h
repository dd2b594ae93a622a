#pragma once
// The two navigation buttons in the grid's 52 px header: where they sit, and
// how presses, drags and releases reach them. Releases are never consumed, so
// the controller's tap that follows decides whether a button fires.

#include <cstdint>

#include "vantrel_widgets/vantrelCalendar/time_grid_state/time_grid_state.h"

namespace qim::vantrel_widgets::vantrel_calendar {

/// Header band height (logical px).
inline constexpr float kTimeGridHeaderPx = 52.0f;

struct TimeGridButtonRects {
  Rect prev, next;  // widget-local window units
};

/// The buttons' rectangles in a widget's local rectangle, given the theme's row
/// height and the width their labels need (px). A button is a row high and at
/// least a row wide, wide enough for its label while the title keeps a third
/// of the header, and never wider than the widget.
TimeGridButtonRects time_grid_button_rects(const Rect& local, const LayoutContext& viewport, float row_height_px,
                                           float label_width_px = 0.0f);
/// The same for the state's own buttons with the theme's row height.
TimeGridButtonRects time_grid_button_rects(TimeGridState& state, const Rect& local, const LayoutContext& viewport);

/// The title's place in `header`: between the buttons with 8 px to spare, or the whole header when none is left.
Rect time_grid_title_rect(const Rect& header, const TimeGridButtonRects& buttons, const LayoutContext& viewport);

/// Presses the active buttons under the point; true when one was pressed.
bool time_grid_buttons_press(TimeGridState& state, float x, float y, const Rect& local, const LayoutContext& viewport);
/// Pressed and hover follow the point; true when a flag changed.
bool time_grid_buttons_track(TimeGridState& state, float x, float y, const Rect& local, const LayoutContext& viewport);
/// Each active button stays pressed only under the point; never consumed.
bool time_grid_buttons_release(TimeGridState& state, float x, float y, const Rect& local, const LayoutContext& viewport);
/// Clears the pressed flags; true when one was set.
bool time_grid_buttons_cancel(TimeGridState& state);
/// Clears pressed and hover; true when one was set.
bool time_grid_buttons_clear(TimeGridState& state);
/// The cursor of an active button under the point, else the arrow.
CursorKind time_grid_buttons_cursor(TimeGridState& state, float x, float y, const Rect& local,
                                    const LayoutContext& viewport);
/// -1 or +1 when a tap fired the previous or next button, else 0.
int time_grid_buttons_tap(TimeGridState& state, float x, float y, const Rect& local, const LayoutContext& viewport);

}  // namespace qim::vantrel_widgets::vantrel_calendar
