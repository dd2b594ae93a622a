#pragma once
// Where a time grid puts things (widget-local window units): the header, the
// all-day band and its rows, the hour gutter, the event area, the hour axis
// and the timed boxes. Painting and hit testing use the same numbers.

#include <cstddef>
#include <optional>

#include "vantrel_widgets/vantrelCalendar/time_grid_state/time_grid_items.h"

namespace qim::vantrel_widgets::vantrel_calendar {

/// All-day rows shown before the overflow row takes the rest.
inline constexpr std::size_t kAllDayRows = 3;

struct TimeGridGeometry {
  Rect header;
  std::optional<Rect> band;     // only with all-day items
  std::size_t band_rows = 0;    // item rows plus the overflow row
  float row_height = 0;         // of a band row
  Rect body;                    // below the band (or the header) to the bottom
  Rect gutter;                  // the hour labels, left of the body
  float area_left = 0, area_right = 0;  // where boxes go
  float first_hour = 0;         // at the body's top
  float hour_height = 0;

  /// The y of local clock hour `t`.
  float hour_y(float t) const { return body.max_y() - (t - first_hour) * hour_height; }
  /// Band row `i` (0 at the top).
  Rect band_row(std::size_t i, const LayoutContext& viewport) const;
};

/// The geometry of a grid in `local` with `all_day_count` band items, scrolled
/// to `offset` hours; `day_header_px` is a row between the header and the band.
TimeGridGeometry time_grid_geometry(const Rect& local, const LayoutContext& viewport, std::size_t all_day_count,
                                    float offset, float text_scale, float day_header_px = 0.0f);
/// The box of a timed item in its lane, or none when it lies outside the
/// visible hours. Unclipped, the box covers its whole span (for a layer that
/// holds the whole day and is cut by its own rectangle).
std::optional<Rect> timed_box_rect(const TimeGridGeometry& g, const TimedItem& item, const EventLane& lane,
                                   const LayoutContext& viewport, float line_height_min, bool clip_to_body = true);
/// The key of the timed box under a point, the last in sort order where boxes overlap.
std::optional<EventKey> timed_item_at(const TimeGridGeometry& g, const std::vector<TimedItem>& items, float x, float y,
                                      const LayoutContext& viewport, float line_height_min);
/// The key of the event under a point of the day view, if any.
std::optional<EventKey> event_at_point(TimeGridState& state, float x, float y, const Rect& local,
                                       const LayoutContext& viewport);
/// The style for the current theme.
MonthColourSet time_grid_style(const TimeGridState& state);

}  // namespace qim::vantrel_widgets::vantrel_calendar
