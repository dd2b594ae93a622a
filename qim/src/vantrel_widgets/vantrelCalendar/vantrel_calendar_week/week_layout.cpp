/*
 * Turns the selected date into the dates of its week, gathers each date's items, and places them
 * in an all-day band and seven equal columns. Items come before geometry, because the busiest
 * day's all-day count is an input to the layout. The hit test rebuilds both from the state on each
 * call, so it follows the current date and scroll position. Vertical positions grow upwards, so a
 * lower edge is a min_y.
 */
#include "vantrel_widgets/vantrelCalendar/vantrel_calendar_week/week_layout.h"

#include <algorithm>
#include <chrono>
#include <cmath>

#include "vantrel_widgets/vantrelCalendar/time_grid_state/time_grid_buttons.h"
#include "vantrel_widgets/vantrelCalendar/time_grid_state/time_grid_paint.h"

namespace qim::vantrel_widgets::vantrel_calendar_week {

using namespace vantrel_calendar;
using calendar_time::add_days;

namespace {

constexpr float kChipInsetPx = 6.0f;
constexpr float kTimedInsetPx = 4.0f;

// ISO numbers Monday 1 to Sunday 7, so the result runs from 0 to 6 and is the number of days to
// step back.
std::int64_t weekday_from_monday(const Date& date) {
  return static_cast<std::int64_t>(std::chrono::weekday{std::chrono::sys_days{date}}.iso_encoding()) - 1;
}

}  // namespace

Date week_monday(const Date& date) {
  // The fallback moves forward instead: from a Wednesday it is -2 + 7, five days on, so the week
  // returned then does not contain `date`.
  if (auto monday = add_days(date, -weekday_from_monday(date))) return *monday;
  // Before the first representable Monday: the first full week there is.
  Date first = *calendar_time::date_from_day_number(calendar_time::day_number(date) -
                                                           weekday_from_monday(date) + 7);
  return first;
}

std::vector<Date> week_dates(const Date& monday) {
  std::vector<Date> dates;
  // Dates past the last representable one are left out, so the result can be shorter than seven;
  // the index still equals the weekday.
  for (int i = 0; i < 7; ++i)
    if (auto d = add_days(monday, i)) dates.push_back(*d);
  return dates;
}

bool WeekItems::empty() const {
  return std::all_of(days.begin(), days.end(), [](const TimeGridItems& d) { return d.all_day.empty() && d.timed.empty(); });
}

WeekItems build_week_items(TimeGridState& state, const MonthColourSet& style) {
  WeekItems w;
  w.dates = week_dates(week_monday(state.date()));
  for (const Date& d : w.dates) {
    w.days.push_back(build_time_grid_items(state, d, style));
    w.most_all_day = std::max(w.most_all_day, w.days.back().all_day.size());
  }
  return w;
}

Rect WeekGeometry::column(std::size_t i) const {
  const float left = columns_left + static_cast<float>(i) * column_width;
  return rect_from_edges(left, left + column_width, grid.body.max_y(), grid.body.min_y());
}

std::size_t WeekGeometry::column_at(float x) const {
  // A zero column width divides to infinity, which the clamp handles, or to NaN, which it would
  // pass on to the cast.
  float i = std::floor((x - columns_left) / column_width);
  if (std::isnan(i)) i = 0;
  return static_cast<std::size_t>(std::clamp(i, 0.0f, 6.0f));
}

Rect WeekGeometry::chip(std::size_t i, std::size_t row, const LayoutContext& v) const {
  const Rect r = grid.band_row(row, v);
  const float left = columns_left + static_cast<float>(i) * column_width + v.px_to_units_x(kChipInsetPx);
  // Equals the column's right edge less one inset: for a column from 0 to 100 and an inset of 6,
  // left is 6 and right 94. The max gives a too narrow column zero width, not a negative one.
  const float right = std::max(left - 2 * v.px_to_units_x(kChipInsetPx) + column_width, left);
  return rect_from_edges(left, right, r.max_y(), r.min_y());
}

TimeGridGeometry WeekGeometry::column_grid(std::size_t i, const LayoutContext& v) const {
  TimeGridGeometry g = grid;
  const float left = columns_left + static_cast<float>(i) * column_width;
  g.area_left = left + v.px_to_units_x(kTimedInsetPx);
  g.area_right = std::max(left + column_width - v.px_to_units_x(kTimedInsetPx), g.area_left);
  return g;
}

WeekGeometry week_geometry(TimeGridState& state, const Rect& local, const LayoutContext& v,
                           std::size_t most_all_day) {
  WeekGeometry w;
  w.grid = time_grid_geometry(local, v, most_all_day, state.grid.scroll_hours, state.metrics.text_scale, kDayHeaderPx);
  w.title = time_grid_title_rect(w.grid.header, time_grid_button_rects(state, local, v), v);
  const float header_bottom = w.grid.header.min_y();
  w.day_header = rect_from_edges(local.min_x(), local.max_x(), header_bottom,
                                 std::max(header_bottom - v.px_to_units_y(kDayHeaderPx), local.min_y()));
  w.columns_left = w.grid.gutter.max_x();
  w.column_width = std::max(local.max_x() - w.columns_left, 0.0f) / 7.0f;
  return w;
}

std::optional<EventKey> week_event_at_point(TimeGridState& state, float x, float y, const Rect& local,
                                            const LayoutContext& v) {
  const WeekItems items = build_week_items(state, time_grid_style(state));
  if (items.empty()) return std::nullopt;
  const WeekGeometry w = week_geometry(state, local, v, items.most_all_day);
  const std::size_t i = w.column_at(x);
  // The last columns of a shortened week have no entry in days.
  if (i >= items.days.size()) return std::nullopt;
  const TimeGridItems& day = items.days[i];
  // Only the chips that are painted can be hit; items beyond kAllDayRows have no chip.
  const std::size_t rows = std::min({items.most_all_day, kAllDayRows, day.all_day.size()});
  for (std::size_t j = 0; j < rows; ++j) {
    const Rect chip = w.chip(i, j, v);
    if (chip.contains(x, y)) return day.all_day[j].key;
  }
  const TimeGridGeometry g = w.column_grid(i, v);
  if (!(g.body.height > 0) || !(w.column_width > 0)) return std::nullopt;
  return timed_item_at(g, day.timed, x, y, v, state.metrics.line_min);
}

}  // namespace qim::vantrel_widgets::vantrel_calendar_week
