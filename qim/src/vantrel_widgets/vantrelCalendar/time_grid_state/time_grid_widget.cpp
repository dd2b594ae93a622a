/*
 * Connects the widget's input callbacks to the shared grid state: scrolling goes to the scroll
 * functions, presses and moves to the navigation buttons. The tap helpers are separate from the
 * release handlers and report whether they consumed the tap, so a caller can try the buttons first
 * and the events after.
 */
#include "vantrel_widgets/vantrelCalendar/time_grid_state/time_grid_widget.h"

#include "vantrel_widgets/vantrelCalendar/time_grid_state/time_grid_buttons.h"

namespace qim::vantrel_widgets::vantrel_calendar {

void TimeGridWidget::show_date(const Date& date) {
  // The date is stored first because the scroll receives nothing but the grid and has to find the
  // new day there.
  state.grid.shown_day = date;
  scroll_time_grid_to_first_event(state.grid);
}

bool TimeGridWidget::scroll_by_wheel(float delta, const LayoutContext& ctx) {
  // By whole pixels, so a frame copies the hours along instead of drawing them.
  time_grid_scroll_by(state, ctx.whole_pixels_y(delta), ctx);
  // The report is only read here; it stays in the state until take_own_shift removes it.
  return state.scroll_report && state.scroll_report->moved;
}

bool TimeGridWidget::tap_navigation(float x, float y, const Rect& local, const LayoutContext& ctx, int days) {
  const int step = time_grid_buttons_tap(state, x, y, local, ctx);
  if (step == 0) return false;
  // A step off the representable dates changes nothing but is still the button's tap.
  if (const auto next = calendar_time::add_days(state.date(), step * days)) show_date(*next);
  return true;
}

bool TimeGridWidget::tap_event(float x, float y, const Rect& local, const LayoutContext& ctx) {
  const auto key = event_under(x, y, local, ctx);
  // The callback is checked before the call, since invoking an empty std::function throws.
  if (!key || !state.on_event) return false;
  state.on_event(*key);
  return true;
}

bool TimeGridWidget::pointer_down(float x, float y, const Rect& local, const LayoutContext& ctx) {
  return time_grid_buttons_press(state, x, y, local, ctx);
}
bool TimeGridWidget::pointer_moved(float x, float y, const Rect& local, const LayoutContext& ctx) {
  return time_grid_buttons_track(state, x, y, local, ctx);
}
bool TimeGridWidget::pointer_cancel(const Rect&, const LayoutContext&) { return time_grid_buttons_cancel(state); }
CursorKind TimeGridWidget::pointer_hover(float x, float y, const Rect& local, const LayoutContext& ctx) {
  // The buttons are asked first, so an event lying under one does not decide the cursor there.
  if (const CursorKind c = time_grid_buttons_cursor(state, x, y, local, ctx); c != CursorKind::Arrow) return c;
  return event_under(x, y, local, ctx) ? CursorKind::Hand : CursorKind::Arrow;
}
bool TimeGridWidget::pointer_up(float x, float y, const Rect& local, const LayoutContext& ctx) {
  return time_grid_buttons_release(state, x, y, local, ctx);
}
bool TimeGridWidget::button_down(float x, float y, const Rect& local, const LayoutContext& ctx, PointerButton) {
  return time_grid_buttons_press(state, x, y, local, ctx);
}
bool TimeGridWidget::button_moved(float x, float y, const Rect& local, const LayoutContext& ctx) {
  return time_grid_buttons_track(state, x, y, local, ctx);
}
bool TimeGridWidget::button_dragged(float, float, float x, float y, const Rect& local, const LayoutContext& ctx,
                                    PointerButton) {
  // Tracking uses the widget's local point; the window coordinates are left unnamed because
  // nothing here needs them.
  return time_grid_buttons_track(state, x, y, local, ctx);
}
bool TimeGridWidget::button_up(float x, float y, const Rect& local, const LayoutContext& ctx, PointerButton) {
  return time_grid_buttons_release(state, x, y, local, ctx);
}
bool TimeGridWidget::pointer_leave() { return time_grid_buttons_clear(state); }

}  // namespace qim::vantrel_widgets::vantrel_calendar
