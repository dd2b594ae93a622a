// The day view's paint. Everything that scrolls (hour lines and labels, the
// boxes and the current-time line) goes into one layer tagged with the day
// scroll kind, so a scroll moves that layer and repaints nothing.

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "vantrel_icon/icon_catalog.h"
#include "vantrel_theme/theme.h"
#include "vantrel_theme/wellbeing/count_template.h"
#include "vantrel_widgets/painting/painters.h"
#include "vantrel_widgets/vantrelCalendar/calendar_labels/calendar_labels.h"
#include "vantrel_widgets/vantrelCalendar/eventbox/eventbox.h"
#include "vantrel_widgets/vantrelCalendar/time_grid_state/grid_style.h"
#include "vantrel_widgets/vantrelCalendar/time_grid_state/time_grid_buttons.h"
#include "vantrel_widgets/vantrelCalendar/time_grid_state/time_grid_clock.h"
#include "vantrel_widgets/vantrelCalendar/time_grid_state/time_grid_geometry.h"
#include "vantrel_widgets/vantrelCalendar/time_grid_state/time_grid_now.h"
#include "vantrel_widgets/vantrelCalendar/time_grid_state/time_grid_text_sizes.h"
#include "vantrel_widgets/vantrelCalendar/vantrel_calendar_day/vantrel_calendar_day.h"
#include "vantrel_widgets/vantrelIcon/icon_image.h"

namespace qim::vantrel_widgets::vantrel_calendar_day {

using namespace vantrel_calendar;
using namespace vantrel_calendar::grid_style;

namespace {

constexpr std::uint8_t kAlignStart = 0, kAlignEnd = 1, kAlignCentre = 2;
constexpr std::uint8_t kSingleLine = 2, kWrapped = 0;
constexpr float kTitleGapPx = 8.0f;

Rect from_edges(float l, float r, float top, float bottom) {
  return Rect{(l + r) * 0.5f, (top + bottom) * 0.5f, std::max(r - l, 0.0f), std::max(top - bottom, 0.0f)};
}

Rect inset(const Rect& r, float dx, float dy) {
  return Rect{r.x, r.y, std::max(r.width - 2 * dx, 0.0f), std::max(r.height - 2 * dy, 0.0f)};
}

std::uint32_t packed(const Rgba& c) {
  const auto b = [](float v) { return static_cast<std::uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); };
  return vantrel_theme::pack_rgba(b(c[0]), b(c[1]), b(c[2]), b(c[3]));
}

/// Appends `content` (drawn in the widget's local coordinates) as a child list placed at `rect`.
void push_child(DisplayList& out, DisplayList content, const Rect& rect, const LayoutContext& v,
                std::optional<std::uint64_t> part = {}, bool clip = false) {
  push_nested(out, display_list_translate(std::move(content), -rect.x, -rect.y, v.width, v.height), rect, part, clip);
}

std::string day_title(const calendar_localization::CalendarTextSet& texts, const vantrel_calendar_db::Date& d) {
  const unsigned weekday = std::chrono::weekday{std::chrono::sys_days{d}}.iso_encoding() - 1;
  return std::string(texts.short_weekday_names[weekday]) + " " + std::to_string(static_cast<unsigned>(d.day())) + " " +
         std::string(texts.month_names[static_cast<unsigned>(d.month()) - 1]) + " " +
         std::to_string(static_cast<int>(d.year()));
}

void paint_band(DisplayList& out, const TimeGridState& s, const TimeGridItems& items, const TimeGridGeometry& g,
                const TimeGridTextSizes& sizes, const MonthColourSet& style, const LayoutContext& v) {
  paint_plain_box(out, *g.band, opaque(band_colour(style)));
  DisplayList rows;
  const float row_px = v.units_to_px_y(g.row_height);
  const float h = std::max(row_px - 4.0f, 1.0f);
  const DayLabelSizing& m = s.metrics;
  const float min_font = std::min(m.font_max, std::max(m.font_min + 2.0f, 12.0f));
  const float max_font = std::min(m.font_max, std::max(min_font, 0.72f * h));
  const float min_line = std::min(m.line_max, std::max(m.line_min + 2.0f, 15.0f));
  for (std::size_t i = 0; i < std::min(items.all_day.size(), kAllDayRows); ++i) {
    const AllDayItem& item = items.all_day[i];
    const Rect row = g.band_row(i, v);
    rasterise_event_box(rows, row, item.starts_before, item.ends_after, row_px, v,
                        {item.colour.r, item.colour.g, item.colour.b});
    const Rect inner = inset(row, v.px_to_units_x(3), v.px_to_units_y(2));
    const LabelSize size = fit_label_size(v.units_to_px_x(inner.width), h, item.title, max_font, min_font, m.font_max,
                                          min_line, m.line_max);
    draw_text_in_rect(rows, inner, item.title, size.font_size, size.line_height, item.text_colour,
                      {kAlignStart, kSingleLine, false}, v);
  }
  if (items.all_day.size() > kAllDayRows) {
    const std::string more = vantrel_theme::wellbeing::fill_count_template(s.texts.more_events,
                                                 static_cast<std::int64_t>(items.all_day.size() - kAllDayRows));
    draw_text_in_rect(rows, g.band_row(kAllDayRows, v), more, sizes.small.font_size, sizes.small.line_height,
                      secondary_text_argb(style), {kAlignStart, kSingleLine, false}, v);
  }
  push_child(out, std::move(rows), *g.band, v);
}

void paint_box(DisplayList& layer, const TimedItem& item, const Rect& box, const TimeGridState& s,
               const LayoutContext& v) {
  DisplayList content;
  paint_rounded_rect(content, box, v, {3, 3, 3, 3}, {item.colour.r, item.colour.g, item.colour.b, 1.0f}, Rgba{}, 0.0f,
                     {0, 0, 0, 0});
  const Rect inner = inset(box, v.px_to_units_x(3), v.px_to_units_y(2));
  if (inner.width > 0 && inner.height > 0) {
    const float s1 = v.units_to_px_x(inner.width) / std::max(text_advance_width(item.label, 1.0f), 1.0f);
    const float s2 = std::max(0.6f * v.units_to_px_y(box.height), 1.0f);
    const float font = std::clamp(std::min(s1, s2), 6.0f, std::max(s.metrics.font_max, 6.0f));
    const float line = std::min(s.metrics.line_max, std::max(8.0f, 1.25f * font));
    draw_text_in_rect(content, inner, item.label, font, line, item.text_colour, {kAlignStart, kWrapped, true}, v);
  }
  push_child(layer, std::move(content), box, v);
}

void paint_now(DisplayList& layer, const NowMarker& m, const vantrel_icon::IconSource* icon, const LayoutContext& v) {
  const Rgba colour{vantrel_theme::theme().accent_secondary[0], vantrel_theme::theme().accent_secondary[1],
                    vantrel_theme::theme().accent_secondary[2], 1.0f};
  DisplayList content;
  if (m.icon && icon) {
    display_list_append(content, prepare_icon_image({icon, std::nullopt, packed(colour)}, *m.icon, v));
  }
  paint_plain_box(content, from_edges(m.line_left, m.line_right, m.y + m.thickness * 0.5f, m.y - m.thickness * 0.5f),
                  colour);
  draw_text_in_rect(content, m.label_rect, m.label, m.label_size.font_size, m.label_size.line_height, packed(colour),
                    {kAlignStart, kSingleLine, true}, v);
  const Rect area = from_edges(m.line_left, m.line_right, m.label_rect.max_y(), m.y - m.thickness);
  push_child(layer, std::move(content), area, v);
}

}  // namespace

void VantrelCalendarDay::render(DisplayList& out, const Rect& local, const LayoutContext& v) {
  if (take_today_request(state.view)) show_date(time_grid_today(state));
  const MonthColourSet style = time_grid_style(state);
  time_grid_next_deadline(state);
  const TimeGridTextSizes sizes = cached_time_grid_text_sizes(state, local, v);
  const TimeGridItems items = build_time_grid_items(state, state.date(), style);
  const TimeGridGeometry g =
      time_grid_geometry(local, v, items.all_day.size(), state.grid.scroll_hours, state.metrics.text_scale);
  const float pixel_x = 2.0f / std::max(v.width, 1.0f), pixel_y = 2.0f / std::max(v.height, 1.0f);

  paint_plain_box(out, local, opaque(background_colour(style)));
  paint_plain_box(out, g.header, opaque(header_colour(style)));
  const TimeGridButtonRects buttons = time_grid_button_rects(local, v);
  paint_inner_widget(&state.prev_button, out, buttons.prev, v);
  paint_inner_widget(&state.next_button, out, buttons.next, v);
  Rect title = from_edges(std::min(buttons.prev.max_x() + v.px_to_units_x(kTitleGapPx), g.header.max_x()),
                          std::max(buttons.next.min_x() - v.px_to_units_x(kTitleGapPx), g.header.min_x()),
                          g.header.max_y(), g.header.min_y());
  if (!(title.width > 0)) title = g.header;
  draw_text_in_rect(out, title, day_title(state.texts, state.date()), sizes.large.font_size, sizes.large.line_height,
                    title_argb(style), {kAlignCentre, kSingleLine, true}, v);
  if (g.band) paint_band(out, state, items, g, sizes, style, v);

  paint_plain_box(out, g.gutter, opaque(band_colour(style)));
  const Rect right_of_gutter = from_edges(g.gutter.max_x(), local.max_x(), g.body.max_y(), g.body.min_y());
  paint_plain_box(out, right_of_gutter, opaque(background_colour(style)));
  const Rgba line = opaque(grid_line_colour(style));
  for (float x : {g.gutter.max_x(), local.max_x() - pixel_x * 0.5f}) {
    paint_plain_box(out, Rect{x, g.body.y, pixel_x, g.body.height}, line);
  }
  state.hour_height = std::max(g.body.height / kVisibleHours, pixel_y);
  state.grid.scroll_min = kScrollLowest;
  state.grid.scroll_max = kScrollHighest;
  state.grid.scroll_hours = std::clamp(state.grid.scroll_hours, kScrollLowest, kScrollHighest);
  if (items.all_day.empty() && items.timed.empty()) {
    draw_text_in_rect(out, right_of_gutter, std::string(state.texts.no_events), sizes.regular.font_size,
                      sizes.regular.line_height, secondary_text_argb(style), {kAlignCentre, kSingleLine, false}, v);
  }

  DisplayList layer;
  for (int h = 0; h <= 24; ++h) {
    paint_plain_box(layer, Rect{right_of_gutter.x, g.hour_y(static_cast<float>(h)), right_of_gutter.width, pixel_y},
                    line);
  }
  const vantrel_icon::IconSource* icon = vantrel_icon::icon_catalog_find("caltime");
  const auto now = time_grid_now_marker(state, g, local, v, sizes, icon);
  for (int h = 0; h <= 24; ++h) {
    if (now && now->hidden_hour == h) continue;
    char text[8];
    std::snprintf(text, sizeof text, "%02d:00", h);
    draw_text_in_rect(layer, hour_label_rect(g, h, v), text, sizes.small.font_size, sizes.small.line_height,
                      secondary_text_argb(style), {kAlignEnd, kSingleLine, false}, v);
  }
  const std::vector<EventLane> lanes = assign_event_lanes(items.timed);
  for (std::size_t i = 0; i < items.timed.size(); ++i) {
    if (const auto box = timed_box_rect(g, items.timed[i], lanes[i], v, state.metrics.line_min)) {
      paint_box(layer, items.timed[i], *box, state, v);
    }
  }
  if (now) paint_now(layer, *now, icon, v);
  push_child(out, std::move(layer), g.body, v, kDayScrollKind, true);
}

}  // namespace qim::vantrel_widgets::vantrel_calendar_day
