// The week view's paint. Like the day view, everything that scrolls (hour
// lines and labels, the boxes of the whole day and the current-time line)
// is one layer tagged with the week scroll kind and cut by the grid body.

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "base/date_pattern.h"
#include "calendar_localization/count_template.h"
#include "calendar_localization/locale_dates.h"
#include "vantrel_icon/icon_catalog.h"
#include "vantrel_widgets/painting/painters.h"
#include "vantrel_widgets/vantrelCalendar/calendar_labels/calendar_labels.h"
#include "vantrel_widgets/vantrelCalendar/time_grid_state/grid_style.h"
#include "vantrel_widgets/vantrelCalendar/time_grid_state/time_grid_buttons.h"
#include "vantrel_widgets/vantrelCalendar/time_grid_state/time_grid_clock.h"
#include "vantrel_widgets/vantrelCalendar/time_grid_state/time_grid_now.h"
#include "vantrel_widgets/vantrelCalendar/time_grid_state/time_grid_paint.h"
#include "vantrel_widgets/vantrelCalendar/time_grid_state/time_grid_text_sizes.h"
#include "vantrel_widgets/vantrelCalendar/vantrel_calendar_week/vantrel_calendar_week.h"
#include "vantrel_widgets/vantrelCalendar/vantrel_calendar_week/week_layout.h"

namespace qim::vantrel_widgets::vantrel_calendar_week {

using namespace vantrel_calendar;
using namespace vantrel_calendar::grid_style;

namespace {

constexpr float kHourLabelPx = 14.0f;

// Each end is formatted on its own, so a week across a month boundary names both sides in full.
// The painted title and the accessible name both come from here and so read the same.
std::string week_title(const calendar_localization::CalendarTextSet& texts, const Date& first, const Date& last) {
  const auto format = [&](const Date& d) {
    date_pattern::DateTimeParts parts;
    parts.date = d;
    return calendar_localization::format_in_locale(texts.locale, "ddMMMy", parts);
  };
  return format(first) + " \u2013 " + format(last);
}

std::string column_label(const calendar_localization::CalendarTextSet& texts, const Date& d) {
  date_pattern::DateTimeParts parts;
  parts.date = d;
  return calendar_localization::format_in_locale(texts.locale, "EEEd", parts);
}

void push_triangle(DisplayList& list, std::array<std::array<float, 2>, 3> points, std::array<std::uint16_t, 3> order,
                   const Rgba& colour) {
  // Indices count from the start of the list, so the base is taken before the vertices go in:
  // after a first triangle, {0, 1, 2} becomes 3, 4, 5. They are 16 bits wide, which limits how
  // many vertices one list can address.
  const auto base = static_cast<std::uint16_t>(list.vertices.size());
  for (const auto& p : points) {
    QuadVertex v;
    v.x = p[0];
    v.y = p[1];
    v.colour = colour;
    list.vertices.push_back(v);
  }
  for (std::uint16_t i : order) list.indices.push_back(static_cast<std::uint16_t>(base + i));
}

/// A chip: a body in the item's colour with a point on each continued side.
void paint_chip(DisplayList& out, const AllDayItem& item, const Rect& chip, float row_px, const TimeGridState& s,
                const LayoutContext& v) {
  constexpr float kTiny = 1.1920929e-7f;
  const float scale = v.scale > 0 ? v.scale : 1.0f;
  // The viewport spans 2 units, so at a width of 800 pixels one pixel is 0.0025 units and a chip
  // of 0.25 units is 100 pixels wide.
  const float unit_x = 2.0f / std::max(v.width, 1.0f);
  const float chip_physical = chip.width / unit_x;
  // Half the row height in whole pixels, at least 2 scaled pixels, but at most 40% of the chip. A
  // 20 px row at scale 1.5 gives 15; on a chip 30 pixels wide the cap makes it 12. Two points thus
  // leave at least a fifth of the chip for the body.
  const float depth_physical =
      std::min(std::max(std::round(row_px * scale / 2.0f), 2.0f * scale), 0.4f * chip_physical);
  const float depth = depth_physical * unit_x;
  const float left_depth = item.starts_before ? depth : 0.0f, right_depth = item.ends_after ? depth : 0.0f;
  const Rect body = rect_from_edges(chip.min_x() + left_depth, chip.max_x() - right_depth, chip.max_y(), chip.min_y());
  const Rgba colour{item.colour.r, item.colour.g, item.colour.b, 1.0f};
  paint_plain_box(out, body, colour);
  if (body.height > kTiny && body.width > kTiny && (left_depth > kTiny || right_depth > kTiny)) {
    // In a child list of their own: a list's triangles are drawn under its
    // boxes, so the band's background would cover them.
    DisplayList points;
    if (left_depth > kTiny)
      push_triangle(points, {{{chip.min_x(), body.y}, {body.min_x(), body.max_y()}, {body.min_x(), body.min_y()}}},
                    {0, 2, 1}, colour);
    // The order differs from the left point's because the shape is mirrored; with y upwards both
    // triangles wind counter-clockwise.
    if (right_depth > kTiny)
      push_triangle(points, {{{chip.max_x(), body.y}, {body.max_x(), body.max_y()}, {body.max_x(), body.min_y()}}},
                    {0, 1, 2}, colour);
    push_child(out, std::move(points), chip, v);
  }
  const Rect inner = rect_inset(body, v.px_to_units_x(3), v.px_to_units_y(2));
  // Too small a body keeps its colour and points but gets no title; the negated test also stops
  // NaN.
  if (!(inner.width > 0 && inner.height > 0)) return;
  const DayLabelSizing& m = s.metrics;
  // The width at font size 1 makes aw / w1 the size at which the title just fills the line. The
  // floor of 1 keeps an empty title from dividing by zero.
  const float w1 = std::max(text_advance_width(item.title, 1.0f), 1.0f);
  const float aw = std::max(v.units_to_px_x(inner.width), 0.0078125f);
  const float ah = std::max(row_px - 4.0f, 0.0078125f);
  const float lo = std::min(m.font_max, std::max(m.font_min + 2.0f, 12.0f));
  // The tightest limit wins, but width and height cannot push it below lo, so a long title can be
  // wider than the chip. With font_min 9, font_max 20 and a 24 px row, lo is 12 and ah 20; a title
  // that would fit at 18 gets 0.72 * 20 = 14.4.
  const float font = std::min({m.font_max, std::max(aw / w1, lo), std::max(ah / 1.25f, lo),
                               std::min(m.font_max, std::max(0.72f * ah, lo))});
  // std::clamp needs ordered bounds, so the lower one is itself capped at line_max. A font of 14.4
  // asks for a line of 18.
  const float line = std::clamp(1.25f * font, std::min(m.line_max, std::max(m.line_min + 2.0f, 15.0f)), m.line_max);
  DisplayList label;
  draw_text_in_rect(label, inner, item.title, font, line, item.text_colour, {kAlignStart, kSingleLine, kWeightRegular}, v);
  push_child(out, std::move(label), inner, v);
}

}  // namespace

AccessibleNode VantrelCalendarWeek::accessible() const {
  AccessibleNode node{.role = AccessibleRole::ScrollPane};
  const std::vector<Date> dates = week_dates(week_monday(state.date()));
  if (!dates.empty()) node.name = week_title(state.texts, dates.front(), dates.back());
  return node;
}

void VantrelCalendarWeek::render(DisplayList& out, const Rect& local, const LayoutContext& v) {
  // Handled before anything below reads state.date(), so this frame already shows the week of
  // today.
  if (take_today_request(state.view)) show_date(time_grid_today(state));
  const MonthColourSet style = time_grid_style(state);
  const Date today = time_grid_today(state);
  const Date monday = week_monday(state.date());
  time_grid_next_deadline(state, week_monday(today) == monday);
  const TimeGridTextSizes sizes = cached_time_grid_text_sizes(state, local, v);
  const WeekItems items = build_week_items(state, style);
  const WeekGeometry w = week_geometry(state, local, v, items.most_all_day);
  const TimeGridGeometry& g = w.grid;
  const float pixel_x = 2.0f / std::max(v.width, 1.0f), pixel_y = 2.0f / std::max(v.height, 1.0f);

  paint_time_grid_chrome(out, state, local, g.header, style, v);
  if (!items.dates.empty()) {
    draw_text_in_rect(out, line_band(w.title, v.px_to_units_y(sizes.large.line_height)),
                      week_title(state.texts, items.dates.front(), items.dates.back()), sizes.large.font_size, sizes.large.line_height, title_argb(style),
                      {kAlignCentre, kSingleLine, kWeightBold}, v);
  }

  paint_plain_box(out, w.day_header, opaque(header_colour(style)));
  for (std::size_t i = 0; i < items.dates.size(); ++i) {
    const float left = w.columns_left + static_cast<float>(i) * w.column_width;
    const Rect cell = rect_from_edges(left, left + w.column_width, w.day_header.max_y(), w.day_header.min_y());
    // The filled cell marks the selected day, whatever the colour's name suggests; today gets no
    // fill of its own here.
    if (items.dates[i] == state.date()) paint_plain_box(out, cell, opaque(today_fill(style)));
    const auto& d = items.dates[i];
    const std::string label = column_label(state.texts, d);
    // The label shrinks with the column: a cell 57 px wide allows at most 57 / 3.8 = 15.
    const float font = std::min(sizes.large.font_size, v.units_to_px_x(cell.width) / 3.8f);
    draw_text_in_rect(out, cell, label, font, sizes.large.line_height, title_argb(style),
                      {kAlignCentre, kSingleLine, kWeightBold}, v);
  }

  if (g.band) {
    paint_plain_box(out, *g.band, opaque(band_colour(style)));
    const std::size_t rows = std::min(items.most_all_day, kAllDayRows);
    const float row_px = v.units_to_px_y(g.row_height);
    for (std::size_t i = 0; i < items.days.size(); ++i) {
      const auto& day = items.days[i].all_day;
      for (std::size_t j = 0; j < std::min(rows, day.size()); ++j) paint_chip(out, day[j], w.chip(i, j, v), row_px, state, v);
      // rows is the busiest day's count cut to kAllDayRows, so a day can exceed it only when the
      // cut applied. The hidden count then goes in row kAllDayRows, the one after the last chip;
      // three items more than rows gives 3.
      if (day.size() > rows) {
        const auto hidden = static_cast<std::int64_t>(day.size() - rows);
        const std::string more = calendar_localization::fill_count_template(
            calendar_localization::more_events_for(state.texts, hidden), hidden);
        DisplayList label;
        const Rect row = w.chip(i, kAllDayRows, v);
        draw_text_in_rect(label, row, more, sizes.small.font_size, sizes.small.line_height,
                          secondary_text_argb(style), {kAlignStart, kSingleLine, kWeightRegular}, v);
        push_child(out, std::move(label), row, v);
      }
    }
  }

  const float area_width = local.max_x() - w.columns_left;
  // Header and band are already painted at this point; a widget with no room for the grid stops
  // here and leaves the scroll limits as they were.
  if (!(g.body.height > 0) || !(area_width > 0)) return;
  paint_plain_box(out, g.gutter, opaque(band_colour(style)));
  const Rect area = rect_from_edges(w.columns_left, local.max_x(), g.body.max_y(), g.body.min_y());
  paint_plain_box(out, area, opaque(background_colour(style)));
  state.hour_height = std::max(std::fabs(g.body.height / kVisibleHours), pixel_y);
  state.grid.scroll_min = kScrollLowest;
  state.grid.scroll_max = kScrollHighest;
  // The stored position is brought back into range here, since the hit test reads it again through
  // week_geometry.
  state.grid.scroll_hours = std::clamp(state.grid.scroll_hours, kScrollLowest, kScrollHighest);

  const Rgba line = opaque(grid_line_colour(style));
  DisplayList layer;
  for (int h = 0; h <= 24; ++h) {
    push_quad(layer, Rect{area.x, g.hour_y(static_cast<float>(h)), area.width, pixel_y}, line);
  }
  // Column lines go into out rather than the layer, since they look the same at every scroll
  // position. The right edge's line is moved in by half its width to stay inside the widget.
  std::vector<Rect> columns{Rect{w.columns_left, g.body.y, pixel_x, g.body.height},
                            Rect{local.max_x() - pixel_x * 0.5f, g.body.y, pixel_x, g.body.height}};
  for (int i = 1; i <= 6; ++i) {
    columns.push_back(Rect{w.columns_left + static_cast<float>(i) * w.column_width, g.body.y, pixel_x, g.body.height});
  }
  paint_grid_lines(out, columns, g.body, line, v);

  const vantrel_icon::IconSource* icon = vantrel_icon::icon_catalog_find("caltime");
  const float label_height = std::min(v.px_to_units_y(kHourLabelPx), g.hour_height);
  // Checked against the shown dates, so the marker, and the hour label it hides, exist only in the
  // week that holds today.
  const bool today_shown = std::find(items.dates.begin(), items.dates.end(), today) != items.dates.end();
  const auto now = today_shown ? time_grid_now_marker(state, today, g, local, v, sizes, icon, {label_height, true})
                               : std::nullopt;
  for (int h = 0; h <= 24; ++h) {
    if (now && now->hidden_hour == h) continue;
    char text[16];  // room for any int, though h stays within 0..24
    std::snprintf(text, sizeof text, "%02d:00", h);
    draw_text_in_rect(layer, hour_label_rect(g, h, v, label_height), text, sizes.small.font_size,
                      sizes.small.line_height, secondary_text_argb(style), {kAlignEnd, kSingleLine, kWeightRegular}, v);
  }
  for (std::size_t i = 0; i < items.days.size(); ++i) {
    const auto& timed = items.days[i].timed;
    // The copy keeps the grid's hour axis and changes only the left and right edges, so boxes line
    // up with the hour lines.
    const TimeGridGeometry column = w.column_grid(i, v);
    // Lanes are assigned per day, so events that overlap on one day do not narrow those of
    // another. lanes[k] belongs to timed[k], so neither may be reordered between the two.
    const std::vector<EventLane> lanes = assign_event_lanes(timed);
    for (std::size_t k = 0; k < timed.size(); ++k) {
      const auto box = timed_box_rect(column, timed[k], lanes[k], v, state.metrics.line_min, false);
      if (box && box->width > 0 && box->height > 0) paint_timed_box(layer, timed[k], *box, 0.0f, state.metrics, v);
    }
  }
  if (now) paint_now_marker(layer, *now, icon, background_colour(style), title_argb(style), v);
  if (items.empty()) {
    // Goes into out and not the layer, so it stays put while the hours scroll; an all-day item
    // alone is enough to suppress it.
    draw_text_in_rect(out, area, std::string(state.texts.no_events), sizes.regular.font_size,
                      sizes.regular.line_height, secondary_text_argb(style), {kAlignCentre, kSingleLine, kWeightRegular}, v);
  }
  push_child(out, std::move(layer), g.body, v, kWeekScrollKind, true);
}

}  // namespace qim::vantrel_widgets::vantrel_calendar_week
