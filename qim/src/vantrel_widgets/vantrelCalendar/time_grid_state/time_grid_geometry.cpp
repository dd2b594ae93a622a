/*
 * Lays a time grid out from the top down and maps points back to events. The header, an optional
 * day row and the all-day band take their heights in turn, each stopped at the widget's bottom,
 * and the body gets what is left; y grows upwards, so a top is the larger value. event_at_point
 * rebuilds items and geometry from the state on each call, then asks the band's rows first and the
 * timed boxes second.
 */
#include "vantrel_widgets/vantrelCalendar/time_grid_state/time_grid_geometry.h"

#include <algorithm>

#include "vantrel_theme/theme.h"
#include "vantrel_widgets/vantrelCalendar/time_grid_state/grid_rects.h"
#include "vantrel_widgets/vantrelCalendar/time_grid_state/grid_style.h"
#include "vantrel_widgets/vantrelCalendar/time_grid_state/time_grid_buttons.h"

namespace qim::vantrel_widgets::vantrel_calendar {
namespace {

constexpr float kBandPadPx = 6.0f;
constexpr float kRowGapPx = 4.0f;
constexpr float kAreaInsetPx = 4.0f;
constexpr float kLaneGapPx = 2.0f;

}  // namespace

// Row 0 starts 6 px under the band's top and each further row lies a row height plus 4 px lower.
// Without a band the result comes from an empty rectangle and means nothing, so check `band`
// first.
Rect TimeGridGeometry::band_row(std::size_t i, const LayoutContext& viewport) const {
  const Rect b = band.value_or(Rect{});
  const float top = b.max_y() - viewport.px_to_units_y(kBandPadPx) - static_cast<float>(i) *
                                                                          (row_height + viewport.px_to_units_y(kRowGapPx));
  const float pad = viewport.px_to_units_x(kBandPadPx);
  return rect_from_edges(b.min_x() + pad, b.max_x() - pad, top, top - row_height);
}

TimeGridGeometry time_grid_geometry(const Rect& local, const LayoutContext& viewport, std::size_t all_day_count,
                                    float offset, float text_scale, float day_header_px) {
  TimeGridGeometry g;
  const float l = local.min_x(), r = local.max_x(), top = local.max_y(), bottom = local.min_y();
  const float header_bottom = std::max(top - viewport.px_to_units_y(kTimeGridHeaderPx), bottom);
  g.header = rect_from_edges(l, r, top, header_bottom);
  float body_top = std::max(header_bottom - viewport.px_to_units_y(day_header_px), bottom);
  const float band_top = body_top;
  if (all_day_count > 0) {
    const float scale = viewport.scale > 0 ? viewport.scale : 1.0f;
    // At a logical width of 760 and text scale 1 the factor is 1 and a row 20 px, raised to the 22
    // px minimum; the largest factor, 1.2, gives 24 px. Rows therefore stay between 22 and 24 px.
    const float f = std::clamp(std::max(viewport.width / scale, 1.0f) / 760.0f * text_scale, 0.9f, 1.2f);
    const float row_px = std::max(std::clamp(20.0f * f, 16.0f, 24.0f), 22.0f);
    // Five items give three item rows and one overflow row. At 22 px a row the band is then 12 +
    // 88 + 12 = 112 px high.
    g.band_rows = std::min(all_day_count, kAllDayRows) + (all_day_count > kAllDayRows ? 1 : 0);
    const float rows = static_cast<float>(g.band_rows);
    const float band_px = 2 * kBandPadPx + rows * row_px + (rows - 1) * kRowGapPx;
    g.row_height = viewport.px_to_units_y(row_px);
    const float band_bottom = std::max(band_top - viewport.px_to_units_y(band_px), bottom);
    g.band = rect_from_edges(l, r, band_top, band_bottom);
    body_top = band_bottom;
  }
  g.body = rect_from_edges(l, r, body_top, bottom);
  const float widget_px = std::max(viewport.units_to_px_x(r - l), 1.0f);
  // Runs from 0 at 540 px and wider to 1 at 360 px and narrower, shrinking the gutter from 68 to
  // 40 px; a 450 px widget gets 0.5 and a 54 px gutter.
  const float e = std::clamp((540.0f - widget_px) / 180.0f, 0.0f, 1.0f);
  const float px40 = viewport.px_to_units_x(40.0f);
  const float gutter_w = std::max(std::min(viewport.px_to_units_x(68.0f - 28.0f * e), std::max(0.4f * (r - l), px40)), px40);
  g.gutter = rect_from_edges(l, l + gutter_w, body_top, bottom);
  g.area_left = l + gutter_w + viewport.px_to_units_x(kAreaInsetPx);
  // In a widget too narrow for the gutter and insets the event area shrinks to zero width, never a
  // negative one.
  g.area_right = std::max(r - viewport.px_to_units_x(kAreaInsetPx), g.area_left);
  g.first_hour = std::clamp(offset, kScrollLowest, kScrollHighest) - kScrollLead;
  g.hour_height = g.body.height / kVisibleHours;
  return g;
}

std::optional<Rect> timed_box_rect(const TimeGridGeometry& g, const TimedItem& item, const EventLane& lane,
                                   const LayoutContext& viewport, float line_height_min, bool clip_to_body) {
  // The negated comparisons also reject an hour that is NaN. An item ending exactly at the first
  // visible hour, or starting exactly at the last, is outside.
  if (clip_to_body && (!(item.end_hour > g.first_hour) || !(item.start_hour < g.first_hour + kVisibleHours))) {
    return std::nullopt;
  }
  float left = g.area_left, right = g.area_right;
  if (lane.count >= 2) {
    const float gap = viewport.px_to_units_x(kLaneGapPx);
    const float c = static_cast<float>(lane.count);
    // With 100 units, three lanes and a gap of 2, each lane is (100 - 4) / 3 = 32 wide and they
    // start at 0, 34 and 68. The last lane takes the area's own right edge, so rounding leaves no
    // sliver there.
    const float width = std::max((g.area_right - g.area_left - (c - 1) * gap) / c, 0.0f);
    left = g.area_left + static_cast<float>(lane.lane) * (width + gap);
    right = lane.lane + 1 == lane.count ? g.area_right : left + width;
  }
  const float lo = clip_to_body ? g.body.min_y() : -kNoClip, hi = clip_to_body ? g.body.max_y() : kNoClip;
  const float top = std::clamp(g.hour_y(item.start_hour), lo, hi);
  float bottom = std::clamp(g.hour_y(item.end_hour), lo, hi);
  // A minimum line height of 12 px asks for a box of at least 11 + 5 = 16 px; the floor is 8 px.
  const float min_h = viewport.px_to_units_y(std::max(std::max(line_height_min - 1.0f, 1.0f) + 5.0f, 8.0f));
  // A short event grows downwards, which keeps its start on the right hour. Near the body's bottom
  // a clipped box stays shorter than the minimum.
  if (top - bottom < min_h) bottom = std::max(top - min_h, lo);
  return rect_from_edges(left, right, top, bottom);
}

MonthColourSet time_grid_style(const TimeGridState& state) {
  const vantrel_theme::Theme theme = vantrel_theme::theme();
  MonthColourSet style = month_colours_for_theme(*state.style, theme);
  // The month's line colour is a shade off white, enough beside its cell
  // fills; hour lines on a plain background need the theme's border colour.
  if (!month_palette_set(*state.style, theme)) {
    const auto& border = theme.control_border;
    grid_style::grid_line_colour(style) = {border[0], border[1], border[2]};
  }
  return style;
}

std::optional<EventKey> event_at_point(TimeGridState& state, float x, float y, const Rect& local,
                                       const LayoutContext& viewport) {
  const TimeGridItems items = build_time_grid_items(state, state.date(), time_grid_style(state));
  const TimeGridGeometry g =
      time_grid_geometry(local, viewport, items.all_day.size(), state.grid.scroll_hours, state.metrics.text_scale);
  if (g.band) {
    const Rect row0 = g.band_row(0, viewport);
    if (x >= row0.min_x() && x <= row0.max_x()) {
      const std::size_t shown = std::min(items.all_day.size(), kAllDayRows);
      for (std::size_t i = 0; i < shown; ++i) {
        const Rect row = g.band_row(i, viewport);
        if (y <= row.max_y() && y >= row.min_y()) return items.all_day[i].key;
      }
      // The overflow row and the gaps between rows belong to the band but to no event, so the
      // search ends here.
      if (g.band->contains(x, y)) return std::nullopt;
    }
  }
  if (g.body.height <= 0) return std::nullopt;
  return timed_item_at(g, items.timed, x, y, viewport, state.metrics.line_min);
}

std::optional<EventKey> timed_item_at(const TimeGridGeometry& g, const std::vector<TimedItem>& items, float x, float y,
                                      const LayoutContext& viewport, float line_height_min) {
  const std::vector<EventLane> lanes = assign_event_lanes(items);
  // Lanes separate items by time only, so boxes stretched to the minimum height can still overlap;
  // going backwards lets the later item win.
  for (std::size_t i = items.size(); i-- > 0;) {
    const auto box = timed_box_rect(g, items[i], lanes[i], viewport, line_height_min);
    if (box && box->contains(x, y)) return items[i].key;
  }
  return std::nullopt;
}

}  // namespace qim::vantrel_widgets::vantrel_calendar
