// The day view's paint. Everything that scrolls (hour lines and labels, the
// boxes and the current-time line) goes into one layer tagged with the day
// scroll kind, so a scroll moves that layer and repaints nothing.

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "base/date_pattern.h"
#include "vantrel_icon/icon_catalog.h"
#include "vantrel_theme/theme.h"
#include "calendar_localization/count_template.h"
#include "vantrel_widgets/painting/painters.h"
#include "calendar_localization/locale_dates.h"
#include "vantrel_widgets/vantrelCalendar/calendar_labels/calendar_labels.h"
#include "vantrel_widgets/vantrelCalendar/eventbox/eventbox.h"
#include "vantrel_widgets/vantrelCalendar/time_grid_state/grid_style.h"
#include "vantrel_widgets/vantrelCalendar/time_grid_state/time_grid_buttons.h"
#include "vantrel_widgets/vantrelCalendar/time_grid_state/time_grid_clock.h"
#include "vantrel_widgets/vantrelCalendar/time_grid_state/time_grid_geometry.h"
#include "vantrel_widgets/vantrelCalendar/time_grid_state/time_grid_now.h"
#include "vantrel_widgets/vantrelCalendar/time_grid_state/time_grid_paint.h"
#include "vantrel_widgets/vantrelCalendar/time_grid_state/time_grid_text_sizes.h"
#include "vantrel_widgets/vantrelCalendar/vantrel_calendar_day/vantrel_calendar_day.h"

namespace qim::vantrel_widgets::vantrel_calendar_day {

using namespace vantrel_calendar;
using namespace vantrel_calendar::grid_style;

namespace {

// The date alone is filled in, since the pattern asks for year, month, weekday and day and no
// time. The painted title and the accessible name both come from here, so they cannot differ; for
// an English locale it gives "Wed, 8 January 2025".
std::string day_title(const calendar_localization::CalendarTextSet& texts, const calendar_time::Date& d) {
  date_pattern::DateTimeParts parts;
  parts.date = d;
  return calendar_localization::format_in_locale(texts.locale, "yMMMMEEEd", parts);
}

// The band must hold a value, because it is dereferenced here without a check; render calls this
// only when the geometry made one. The ground goes straight into the outer list, the rows into a
// child list placed at the band.
void paint_band(DisplayList& out, const TimeGridState& s, const TimeGridItems& items, const TimeGridGeometry& g,
                const TimeGridTextSizes& sizes, const MonthColourSet& style, const LayoutContext& v) {
  paint_plain_box(out, *g.band, opaque(band_colour(style)));
  DisplayList rows;
  const float row_px = v.units_to_px_y(g.row_height);
  // The 4 pixels are the 2-pixel inset of the inner rectangle at top and bottom; the floor of 1
  // keeps a very low row from giving a zero or negative text height.
  const float h = std::max(row_px - 4.0f, 1.0f);
  const DayLabelSizing& m = s.metrics;
  // The caps keep min_font <= max_font <= font_max whatever the row height. With font_min 9,
  // font_max 14 and h 20, min_font is max(11, 12) = 12 and max_font is min(14, 14.4) = 14.
  const float min_font = std::min(m.font_max, std::max(m.font_min + 2.0f, 12.0f));
  const float max_font = std::min(m.font_max, std::max(min_font, 0.72f * h));
  const float min_line = std::min(m.line_max, std::max(m.line_min + 2.0f, 15.0f));
  // At most kAllDayRows items get a row; the row after them is kept for the count of the rest.
  for (std::size_t i = 0; i < std::min(items.all_day.size(), kAllDayRows); ++i) {
    const AllDayItem& item = items.all_day[i];
    const Rect row = g.band_row(i, v);
    rasterise_event_box(rows, row, item.starts_before, item.ends_after, row_px, v,
                        {item.colour.r, item.colour.g, item.colour.b});
    const Rect inner = rect_inset(row, v.px_to_units_x(3), v.px_to_units_y(2));
    const LabelSize size = fit_label_size(v.units_to_px_x(inner.width), h, item.title, max_font, min_font, m.font_max,
                                          min_line, m.line_max);
    draw_text_in_rect(rows, inner, item.title, size.font_size, size.line_height, item.text_colour,
                      {kAlignStart, kSingleLine, kWeightRegular}, v);
  }
  if (items.all_day.size() > kAllDayRows) {
    // The unsigned subtraction cannot wrap inside this check. Five items with three rows give 2,
    // which both picks the wording and fills it in, as "+2 more".
    const auto hidden = static_cast<std::int64_t>(items.all_day.size() - kAllDayRows);
    const std::string more =
        calendar_localization::fill_count_template(calendar_localization::more_events_for(s.texts, hidden), hidden);
    draw_text_in_rect(rows, g.band_row(kAllDayRows, v), more, sizes.small.font_size, sizes.small.line_height,
                      secondary_text_argb(style), {kAlignStart, kSingleLine, kWeightRegular}, v);
  }
  push_child(out, std::move(rows), *g.band, v);
}

}  // namespace

AccessibleNode VantrelCalendarDay::accessible() const {
  return AccessibleNode{.role = AccessibleRole::ScrollPane, .name = day_title(state.texts, state.date())};
}

void VantrelCalendarDay::render(DisplayList& out, const Rect& local, const LayoutContext& v) {
  // A pending jump to today changes the date and the scrolled hour, so it is taken before the
  // items, the geometry and the title are worked out from them.
  if (take_today_request(state.view)) show_date(time_grid_today(state));
  const MonthColourSet style = time_grid_style(state);
  time_grid_next_deadline(state);
  const TimeGridTextSizes sizes = cached_time_grid_text_sizes(state, local, v);
  const TimeGridItems items = build_time_grid_items(state, state.date(), style);
  // The number of all-day items goes into the geometry, which decides whether there is a band, so
  // the items have to be built first.
  const TimeGridGeometry g =
      time_grid_geometry(local, v, items.all_day.size(), state.grid.scroll_hours, state.metrics.text_scale);
  // The view is 2 units across each way, so one physical pixel is 2 / 800 = 0.0025 units at a
  // width of 800. The floor of 1 avoids a division by zero in a view without size.
  const float pixel_x = 2.0f / std::max(v.width, 1.0f), pixel_y = 2.0f / std::max(v.height, 1.0f);

  paint_time_grid_chrome(out, state, local, g.header, style, v);
  const Rect title = line_band(time_grid_title_rect(g.header, time_grid_button_rects(state, local, v), v),
                               v.px_to_units_y(sizes.large.line_height));
  draw_text_in_rect(out, title, day_title(state.texts, state.date()), sizes.large.font_size, sizes.large.line_height,
                    title_argb(style), {kAlignCentre, kSingleLine, kWeightBold}, v);
  if (g.band) paint_band(out, state, items, g, sizes, style, v);

  // The gutter, the ground and the two vertical rules go into the outer list and not into the
  // layer, because they stand still while the hours scroll.
  paint_plain_box(out, g.gutter, opaque(band_colour(style)));
  const Rect right_of_gutter = rect_from_edges(g.gutter.max_x(), local.max_x(), g.body.max_y(), g.body.min_y());
  paint_plain_box(out, right_of_gutter, opaque(background_colour(style)));
  const Rgba line = opaque(grid_line_colour(style));
  // A rectangle's x is its centre. The right rule is pulled in by half a pixel so that its whole
  // width stays inside the view: with the edge at 1 and a pixel of 0.0025 it spans 0.9975 to 1.
  paint_grid_lines(out,
                   {Rect{g.gutter.max_x(), g.body.y, pixel_x, g.body.height},
                    Rect{local.max_x() - pixel_x * 0.5f, g.body.y, pixel_x, g.body.height}},
                   g.body, line, v);
  // Wheel scrolling works from this height and the limits below, so a paint has to come before a
  // scroll. The floor of one pixel keeps the height above zero when the body has collapsed.
  state.hour_height = std::max(g.body.height / kVisibleHours, pixel_y);
  state.grid.scroll_min = kScrollLowest;
  state.grid.scroll_max = kScrollHighest;
  state.grid.scroll_hours = std::clamp(state.grid.scroll_hours, kScrollLowest, kScrollHighest);
  // An all-day item alone is enough to suppress the message. It is centred in the outer list, so
  // it does not move with the hours.
  if (items.all_day.empty() && items.timed.empty()) {
    draw_text_in_rect(out, right_of_gutter, std::string(state.texts.no_events), sizes.regular.font_size,
                      sizes.regular.line_height, secondary_text_argb(style), {kAlignCentre, kSingleLine, kWeightRegular}, v);
  }

  DisplayList layer;
  // There are 25 lines, as 24:00 closes the day. They are the first quads of the layer and run in
  // hour order, which the tests rely on to find a line by its hour.
  for (int h = 0; h <= 24; ++h) {
    push_quad(layer, Rect{right_of_gutter.x, g.hour_y(static_cast<float>(h)), right_of_gutter.width, pixel_y}, line);
  }
  // The icon is null when the catalog has none. The same pointer goes to the marker's layout and
  // to its paint, so the line starts where the icon leaves room.
  const vantrel_icon::IconSource* icon = vantrel_icon::icon_catalog_find("caltime");
  const Date today = time_grid_today(state);
  // A label one line high centred on its hairline: text sits at the top of
  // its rectangle, so an hour-high one would put 08:00 beside 07:30.
  const float label_height = std::min(v.px_to_units_y(sizes.small.line_height), g.hour_height);
  const NowMarkerLayout marker_layout{label_height, false};
  const auto now = today == state.date()
                       ? time_grid_now_marker(state, today, g, local, v, sizes, icon, marker_layout)
                       : std::nullopt;
  for (int h = 0; h <= 24; ++h) {
    // The current time takes the place of the hour label it would cover: at 14:05 the 14:00 label
    // is left out, while 13:00 and 15:00 stay.
    if (now && now->hidden_hour == h) continue;
    char text[16];  // room for any int, though h stays within 0..24
    std::snprintf(text, sizeof text, "%02d:00", h);
    draw_text_in_rect(layer, hour_label_rect(g, h, v, label_height), text, sizes.small.font_size, sizes.small.line_height,
                      secondary_text_argb(style), {kAlignEnd, kSingleLine, kWeightRegular}, v);
  }
  // Lanes run parallel to the timed items, so both must be indexed in the same order.
  const std::vector<EventLane> lanes = assign_event_lanes(items.timed);
  for (std::size_t i = 0; i < items.timed.size(); ++i) {
    // The whole day goes into the layer: a scroll moves the layer without a
    // paint, so a box left out for lying below the hours shown would stay
    // missing when scrolled to.
    const auto box = timed_box_rect(g, items.timed[i], lanes[i], v, state.metrics.line_min, false);
    if (box && box->width > 0 && box->height > 0) paint_timed_box(layer, items.timed[i], *box, 3.0f, state.metrics, v);
  }
  // The marker comes after the boxes so that the current-time line crosses them on top.
  if (now) paint_now_marker(layer, *now, icon, background_colour(style), title_argb(style), v);
  // The scroll kind is the tag by which a scroll finds this layer, and the layer is clipped to the
  // body because it holds all 24 hours.
  push_child(out, std::move(layer), g.body, v, kDayScrollKind, true);
  m_painted = std::pair{local, v};
  // The ring around the event reached by the keys goes into the outer list, after the layer.
  paint_key_focus(out);
}

}  // namespace qim::vantrel_widgets::vantrel_calendar_day
