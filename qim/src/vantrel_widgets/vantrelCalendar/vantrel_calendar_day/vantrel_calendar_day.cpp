/*
 * Answers the day view's identity, deadline and pointer queries by passing the widget's `state` to
 * the shared time grid code. A tap goes to the navigation first, with a step of 1, and reaches the
 * events only when the navigation did not take it.
 */
#include "vantrel_widgets/vantrelCalendar/vantrel_calendar_day/vantrel_calendar_day.h"

#include "vantrel_widgets/vantrelCalendar/time_grid_state/time_grid_clock.h"
#include "vantrel_widgets/vantrelCalendar/time_grid_state/time_grid_geometry.h"

namespace qim::vantrel_widgets::vantrel_calendar_day {

using namespace vantrel_calendar;

WidgetTypeId VantrelCalendarDay::type_id() const {
  return widget_type_id("qim::vantrel_widgets::vantrel_calendar_day::VantrelCalendarDay");
}

std::optional<Instant> VantrelCalendarDay::next_deadline() const { return time_grid_next_deadline(state); }

bool VantrelCalendarDay::tap(float x, float y, const Rect& local, const LayoutContext& ctx) {
  return tap_navigation(x, y, local, ctx, 1) || tap_event(x, y, local, ctx);
}

std::optional<EventKey> VantrelCalendarDay::event_under(float x, float y, const Rect& local, const LayoutContext& ctx) {
  return event_at_point(state, x, y, local, ctx);
}

}  // namespace qim::vantrel_widgets::vantrel_calendar_day
