/*
 * Places the previous and next buttons in the grid's header and passes pointer events on to them.
 * The handlers that take a point work out the rectangles afresh from the state, the widget and the
 * viewport, so hits follow a resize or a new label without stored positions. Press, track and
 * release work on the buttons' own flags, while a tap returns the direction to move and leaves
 * changing the date to the caller.
 */
#include "vantrel_widgets/vantrelCalendar/time_grid_state/time_grid_buttons.h"

#include <algorithm>
#include <utility>

#include "vantrel_theme/theme.h"

namespace qim::vantrel_widgets::vantrel_calendar {
namespace {

constexpr float kInsetPx = 14.0f;

Rect span(float left, float right, float centre_y, float height) {
  return Rect{(left + right) * 0.5f, centre_y, std::max(right - left, 0.0f), height};
}

// Runs f on both buttons, each with its rectangle, and tells whether either call returned true.
// Both results are stored first, because joining the calls with || would skip the second button
// whenever the first returned true.
template <class F>
bool each_button(TimeGridState& state, const Rect& local, const LayoutContext& viewport, F&& f) {
  const TimeGridButtonRects r = time_grid_button_rects(state, local, viewport);
  const bool a = f(state.prev_button, r.prev);
  const bool b = f(state.next_button, r.next);
  return a || b;
}

}  // namespace

TimeGridButtonRects time_grid_button_rects(const Rect& local, const LayoutContext& viewport, float row_height_px,
                                           float label_width_px) {
  const float l = local.min_x(), r = local.max_x(), top = local.max_y();
  const float row_px = std::max(row_height_px, 1.0f);
  const float h = std::min(viewport.px_to_units_y(row_px), viewport.px_to_units_y(kTimeGridHeaderPx - kInsetPx));
  // A row-wide button cuts "Previous day" to its first letters; the label
  // gets its width unless that would squeeze the title below a third.
  const float widget_px = viewport.units_to_px_x(r - l);
  // In a 400 px widget this gives (400 - 28) / 3 = 124 px: with a lower row height, a 90 px label
  // gets its 90 and a 150 px one is held to 124. A very narrow widget still allows one row height.
  const float room_px = std::max(row_px, (widget_px - 2.0f * kInsetPx) / 3.0f);
  const float w = std::min(viewport.px_to_units_x(std::min(std::max(row_px, label_width_px), room_px)), r - l);
  const float cy = top - viewport.px_to_units_y(kTimeGridHeaderPx * 0.5f);
  const float inset = viewport.px_to_units_x(kInsetPx);
  // Each button is anchored to its own side and cut at the opposite edge, so on a narrow widget
  // the two can overlap.
  return {span(l + inset, std::min(l + inset + w, r), cy, h), span(std::max(r - inset - w, l), r - inset, cy, h)};
}

TimeGridButtonRects time_grid_button_rects(TimeGridState& state, const Rect& local, const LayoutContext& viewport) {
  // The wider label sets the width of both buttons, so they match.
  const float label_px = std::max(state.prev_button.intrinsic_width(viewport).value_or(0.0f),
                                  state.next_button.intrinsic_width(viewport).value_or(0.0f));
  return time_grid_button_rects(local, viewport, vantrel_theme::theme().row_height, label_px);
}

Rect time_grid_title_rect(const Rect& header, const TimeGridButtonRects& buttons, const LayoutContext& v) {
  constexpr float kTitleGapPx = 8.0f;
  const float left = std::min(buttons.prev.max_x() + v.px_to_units_x(kTitleGapPx), header.max_x());
  const float right = std::max(buttons.next.min_x() - v.px_to_units_x(kTitleGapPx), header.min_x());
  // When the buttons leave no gap between them, the title takes the whole header rather than an
  // empty rectangle.
  if (!(left < right)) return header;
  return Rect{(left + right) * 0.5f, header.y, right - left, header.height};
}

bool time_grid_buttons_press(TimeGridState& state, float x, float y, const Rect& local, const LayoutContext& viewport) {
  return each_button(state, local, viewport, [&](vantrel_button::VantrelButton& b, const Rect& r) {
    return b.pointer_down(x, y, r, viewport);
  });
}

bool time_grid_buttons_track(TimeGridState& state, float x, float y, const Rect& local, const LayoutContext& viewport) {
  return each_button(state, local, viewport, [&](vantrel_button::VantrelButton& b, const Rect& r) {
    return b.pointer_moved(x, y, r, viewport);
  });
}

bool time_grid_buttons_release(TimeGridState& state, float x, float y, const Rect& local,
                               const LayoutContext& viewport) {
  each_button(state, local, viewport, [&](vantrel_button::VantrelButton& b, const Rect& r) {
    if (!b.is_active()) return false;
    // Pressed is set again from the release point, so a pointer that left the button and came back
    // ends over a pressed one.
    b.pressed = r.contains(x, y);
    b.hovered = false;
    return false;
  });
  // False in each case: the release itself moves nothing, and the direction comes from
  // time_grid_buttons_tap.
  return false;
}

bool time_grid_buttons_cancel(TimeGridState& state) {
  const bool a = std::exchange(state.prev_button.pressed, false);
  const bool b = std::exchange(state.next_button.pressed, false);
  return a || b;
}

bool time_grid_buttons_clear(TimeGridState& state) {
  const bool a = state.prev_button.pointer_leave();
  const bool b = state.next_button.pointer_leave();
  return a || b;
}

CursorKind time_grid_buttons_cursor(TimeGridState& state, float x, float y, const Rect& local,
                                    const LayoutContext& viewport) {
  const TimeGridButtonRects r = time_grid_button_rects(state, local, viewport);
  if (auto c = state.prev_button.pointer_hover(x, y, r.prev, viewport); c != CursorKind::Arrow) return c;
  return state.next_button.pointer_hover(x, y, r.next, viewport);
}

int time_grid_buttons_tap(TimeGridState& state, float x, float y, const Rect& local, const LayoutContext& viewport) {
  const TimeGridButtonRects r = time_grid_button_rects(state, local, viewport);
  // Previous is asked first, so where the buttons overlap on a narrow widget, a tap it accepts
  // counts as -1.
  if (state.prev_button.tap(x, y, r.prev, viewport)) return -1;
  if (state.next_button.tap(x, y, r.next, viewport)) return 1;
  return 0;
}

}  // namespace qim::vantrel_widgets::vantrel_calendar
