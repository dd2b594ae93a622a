#include "vantrel_widgets/vantrelCalendar/vantrel_calendar_day/vantrel_calendar_day.h"

#include "vantrel_widgets/vantrelCalendar/time_grid_state/time_grid_buttons.h"
#include "vantrel_widgets/vantrelCalendar/time_grid_state/time_grid_clock.h"
#include "vantrel_widgets/vantrelCalendar/time_grid_state/time_grid_geometry.h"

namespace qim::vantrel_widgets::vantrel_calendar_day {

using namespace vantrel_calendar;

VantrelCalendarDay::VantrelCalendarDay() = default;

void VantrelCalendarDay::show_date(const vantrel_calendar_db::Date& date) {
  state.grid.shown_day = date;
  scroll_time_grid_to_first_event(state.grid);
}

WidgetTypeId VantrelCalendarDay::type_id() const {
  return widget_type_id("qim::vantrel_widgets::vantrel_calendar_day::VantrelCalendarDay");
}

bool VantrelCalendarDay::scroll_by_wheel(float delta, const LayoutContext& ctx) {
  time_grid_scroll_by(state, delta, ctx);
  return state.scroll_report && state.scroll_report->moved;
}

bool VantrelCalendarDay::scroll_by_drag(float delta, const LayoutContext& ctx) { return scroll_by_wheel(delta, ctx); }

std::optional<Instant> VantrelCalendarDay::next_deadline() const { return time_grid_next_deadline(state); }

bool VantrelCalendarDay::tap(float x, float y, const Rect& local, const LayoutContext& ctx) {
  if (const int step = time_grid_buttons_tap(state, x, y, local, ctx)) {
    if (const auto next = vantrel_calendar_db::add_days(state.date(), step)) show_date(*next);
    return true;  // a step off the representable dates is still the button's tap
  }
  const auto key = event_at_point(state, x, y, local, ctx);
  if (!key || !state.on_event) return false;
  state.on_event(*key);
  return true;
}

bool VantrelCalendarDay::pointer_down(float x, float y, const Rect& local, const LayoutContext& ctx) {
  return time_grid_buttons_press(state, x, y, local, ctx);
}
bool VantrelCalendarDay::pointer_moved(float x, float y, const Rect& local, const LayoutContext& ctx) {
  return time_grid_buttons_track(state, x, y, local, ctx);
}
bool VantrelCalendarDay::pointer_cancel(const Rect&, const LayoutContext&) { return time_grid_buttons_cancel(state); }
std::uint8_t VantrelCalendarDay::pointer_hover(float x, float y, const Rect& local, const LayoutContext& ctx) {
  if (const std::uint8_t c = time_grid_buttons_cursor(state, x, y, local, ctx)) return c;
  return event_at_point(state, x, y, local, ctx) ? static_cast<std::uint8_t>(CursorKind::Hand) : 0;
}
bool VantrelCalendarDay::pointer_up(float x, float y, const Rect& local, const LayoutContext& ctx) {
  return time_grid_buttons_release(state, x, y, local, ctx);
}
bool VantrelCalendarDay::button_down(float x, float y, const Rect& local, const LayoutContext& ctx, std::uint8_t) {
  return time_grid_buttons_press(state, x, y, local, ctx);
}
bool VantrelCalendarDay::button_moved(float x, float y, const Rect& local, const LayoutContext& ctx) {
  return time_grid_buttons_track(state, x, y, local, ctx);
}
bool VantrelCalendarDay::button_dragged(float, float, float x, float y, const Rect& local, const LayoutContext& ctx,
                                        std::uint8_t) {
  return time_grid_buttons_track(state, x, y, local, ctx);
}
bool VantrelCalendarDay::button_up(float x, float y, const Rect& local, const LayoutContext& ctx, std::uint8_t) {
  return time_grid_buttons_release(state, x, y, local, ctx);
}
bool VantrelCalendarDay::pointer_leave() { return time_grid_buttons_clear(state); }

}  // namespace qim::vantrel_widgets::vantrel_calendar_day
