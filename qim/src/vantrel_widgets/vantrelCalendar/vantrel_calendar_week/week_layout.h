#pragma once
// The week view's model and geometry: the seven dates of the shown week, their
// items, and where the day headers, chips and per-day columns lie. Painting,
// the hit test and the tap use the same numbers.

#include <cstddef>
#include <optional>
#include <vector>

#include "vantrel_widgets/vantrelCalendar/time_grid_state/time_grid_geometry.h"

namespace qim::vantrel_widgets::vantrel_calendar_week {

using vantrel_calendar::EventKey;
using vantrel_calendar::TimeGridGeometry;
using vantrel_calendar::TimeGridItems;
using vantrel_calendar::TimeGridState;
using calendar_time::Date;

inline constexpr float kDayHeaderPx = 36.0f;

/// The Monday of `date`'s week; the first full week of the dates there are
/// when that Monday cannot be represented.
Date week_monday(const Date& date);
/// The representable dates of the week from `monday`, in order.
std::vector<Date> week_dates(const Date& monday);

struct WeekItems {
  std::vector<Date> dates;
  std::vector<TimeGridItems> days;  // one per date
  std::size_t most_all_day = 0;      // the busiest day's all-day items
  bool empty() const;
};

WeekItems build_week_items(TimeGridState& state, const vantrel_calendar::MonthColourSet& style);

struct WeekGeometry {
  TimeGridGeometry grid;  // header, band, body, gutter and the hour axis
  Rect title;
  Rect day_header;
  float columns_left = 0, column_width = 0;

  Rect column(std::size_t i) const;
  /// The column of a point: gutter points fall in 0, points past the right edge in 6.
  std::size_t column_at(float x) const;
  /// Where column `i`'s chips go horizontally, on band row `row`.
  Rect chip(std::size_t i, std::size_t row, const LayoutContext& viewport) const;
  /// The grid with its event area narrowed to column `i`'s timed area.
  TimeGridGeometry column_grid(std::size_t i, const LayoutContext& viewport) const;
};

WeekGeometry week_geometry(TimeGridState& state, const Rect& local, const LayoutContext& viewport,
                           std::size_t most_all_day);
/// The key of the event under a point of the week, if any.
std::optional<EventKey> week_event_at_point(TimeGridState& state, float x, float y, const Rect& local,
                                            const LayoutContext& viewport);

}  // namespace qim::vantrel_widgets::vantrel_calendar_week
