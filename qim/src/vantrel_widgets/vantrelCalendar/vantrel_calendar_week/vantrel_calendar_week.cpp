/*
 * Answers input and timer questions for the week view by mapping points and dates onto the shown
 * week. A date is first reduced to its Monday, so any selected day stands for its whole week. A
 * tap goes to the navigation buttons, then the title, then the events, and the first to take it
 * ends the search.
 */
#include "vantrel_widgets/vantrelCalendar/vantrel_calendar_week/vantrel_calendar_week.h"

#include <algorithm>
#include <cmath>

#include "vantrel_widgets/vantrelCalendar/time_grid_state/time_grid_clock.h"
#include "vantrel_widgets/vantrelCalendar/vantrel_calendar_week/week_layout.h"

namespace qim::vantrel_widgets::vantrel_calendar_week {

using namespace vantrel_calendar;

VantrelCalendarWeek::VantrelCalendarWeek() : TimeGridWidget(kWeekScrollKind) {}

WidgetTypeId VantrelCalendarWeek::type_id() const {
  return widget_type_id("qim::vantrel_widgets::vantrel_calendar_week::VantrelCalendarWeek");
}

std::optional<Instant> VantrelCalendarWeek::next_deadline() const {
  return time_grid_next_deadline(state, week_monday(state.date()) == week_monday(time_grid_today(state)));
}

bool VantrelCalendarWeek::tap(float x, float y, const Rect& local, const LayoutContext& ctx) {
  if (tap_navigation(x, y, local, ctx, 7)) return true;
  const WeekGeometry w = week_geometry(state, local, ctx, 0);
  if (w.grid.header.contains(x, y) && w.title.contains(x, y)) {
    const float part = w.title.width / 7.0f;
    if (part > 0) {
      float p = std::floor((x - w.title.min_x()) / part);
      // Clamp passes NaN through, and converting NaN to int is undefined.
      if (std::isnan(p)) p = 0;
      // With a title 70 units wide, a tap 25 units in floors to 2, Wednesday; the right edge
      // floors to 7 and is clamped to Sunday.
      const auto day = calendar_time::add_days(week_monday(state.date()), static_cast<int>(std::clamp(p, 0.0f, 6.0f)));
      if (day) show_date(*day);
      return true;
    }
  }
  return tap_event(x, y, local, ctx);
}

std::optional<EventKey> VantrelCalendarWeek::event_under(float x, float y, const Rect& local, const LayoutContext& ctx) {
  return week_event_at_point(state, x, y, local, ctx);
}

}  // namespace qim::vantrel_widgets::vantrel_calendar_week
