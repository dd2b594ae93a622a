// One frame of the agenda: go to today, keep the anchor week's fraction over a
// viewport change, follow a dragged selection handle near an edge, publish the
// visible window, then place each week's retained drawing and, while a range
// is being made, the selection outline over the days.

#include <algorithm>
#include <bit>
#include <cmath>
#include <unordered_map>

#include "base/siphash.h"
#include "vantrel_theme/theme.h"
#include "vantrel_widgets/painting/painters.h"
#include "vantrel_widgets/painting/text_paint.h"
#include "vantrel_widgets/vantrelCalendar/calendar_labels/calendar_labels.h"
#include "vantrel_widgets/vantrelCalendar/eventbox/eventbox.h"
#include "vantrel_widgets/vantrelCalendar/text_contrast/text_contrast.h"
#include "vantrel_widgets/vantrelCalendar/time_grid/local_event_dates.h"
#include "vantrel_widgets/vantrelCalendar/time_grid_state/grid_rects.h"
#include "vantrel_widgets/vantrelCalendar/time_grid_state/grid_style.h"
#include "vantrel_widgets/vantrelCalendar/time_grid_state/time_grid_clock.h"
#include "vantrel_widgets/vantrelCalendar/vantrel_calendar/month/range_outline.h"
#include "vantrel_widgets/vantrelCalendar/vantrel_calendar/month/retained_identity.h"
#include "vantrel_widgets/vantrelCalendar/vantrel_calendar_agenda/agenda_texts.h"
#include "vantrel_widgets/vantrelCalendar/vantrel_calendar_agenda/vantrel_calendar_agenda.h"

namespace qim::vantrel_widgets::vantrel_calendar_agenda {

namespace {

using namespace std::chrono;
using vantrel_calendar::MonthColourSet;
using vantrel_calendar::rect_from_edges;
using vantrel_calendar::rect_inset;
namespace gs = vantrel_calendar::grid_style;

constexpr float kTiny = 1.1920929e-7f;

void write_rgb(SipHasher& h, const vantrel_calendar::Rgb& c) {
  for (float f : c) h.write_u32_le(std::bit_cast<std::uint32_t>(f));
}

std::uint64_t week_key(std::uint64_t revision, const LayoutContext& v, float width, Day monday,
                       const MaybeDay& selected, Day today, const MonthColourSet& style) {
  SipHasher h;
  h.write_u64_le(revision);
  for (float f : {v.width, v.height, v.scale, width}) h.write_u32_le(std::bit_cast<std::uint32_t>(f));
  const auto in_week = [&](Day d) { return d >= monday && d < monday + days{7}; };
  h.write_u64_le(selected && in_week(*selected) ? static_cast<std::uint64_t>(selected->time_since_epoch().count())
                                                : 0x8000000000000000ull);
  // Today's row is tinted, so a week drawn yesterday is stale at midnight.
  h.write_u64_le(in_week(today) ? static_cast<std::uint64_t>(today.time_since_epoch().count()) : 1);
  for (const auto& c : style.cells) write_rgb(h, c);
  for (const auto* c :
       {&style.background, &style.header_background, &style.selected_day, &gs::default_event_colour(style)}) {
    write_rgb(h, *c);
  }
  h.write_u32_le(gs::day_number_argb(style));
  h.write_u32_le(gs::title_argb(style));
  return h.finish();
}

}  // namespace

void VantrelCalendarAgenda::paint_week(DisplayList& list, const WeekSpan& week, float width, const LayoutContext& v,
                                       const MonthColourSet& style, Day today) {
  // Drawn around the week's centre: its top edge is at half its height.
  const AgendaMetrics m = agenda_metrics(v.units_to_px_x(width), v, m_options.metrics.text_scale);
  const auto& sizing = m_options.metrics;
  const float left = -width * 0.5f, right = width * 0.5f;
  const float top = week.height * 0.5f;
  const float px_y = v.px_to_units_y(1.0f), px_x = v.px_to_units_x(1.0f);
  const Rect band = rect_from_edges(left, right, top - kBandTopPx * px_y, top - kWeekHeadPx * px_y);
  paint_plain_box(list, band, gs::opaque(gs::header_colour(style)));
  const LabelSizes title = week_title_size(m, sizing);
  vantrel_calendar::push_label(list, rect_inset(band, 10.0f * px_x, 0.0f), week_title(m_options.texts, week.monday),
                               text_px(title.font, v.scale), text_px(title.line, v.scale), gs::title_argb(style),
                               {0, 2, vantrel_calendar::kWeightBold});
  const LabelSizes label = day_label_size(m, sizing);
  const Rgba line = gs::opaque(gs::grid_line_colour(style));
  const auto colours = m_options.store ? m_options.store->calendar_colours()
                                       : std::unordered_map<std::string, day_source::LinearRgb>{};
  const calendar_time::ZoneRef zone = vantrel_calendar::store_zone(store());
  const float column = left + m.date_column * px_x;
  float day_top = top - kWeekHeadPx * px_y;
  for (int i = 0; i < 7; ++i) {
    const Day d = week.monday + days{i};
    const DayRows rows = m_rows.rows(store(), d);
    const float h = m.day_height(rows->size()) * px_y;
    const Rect row = rect_from_edges(left, right, day_top, day_top - h);
    const auto& fill = d == today                                     ? gs::today_fill(style)
                       : d == selected_date                           ? gs::selection_colour(style)
                       : vantrel_calendar::weekday_from_monday(d) < 5 ? gs::weekday_fill(style)
                                                                      : gs::weekend_fill(style);
    paint_plain_box(list, row, gs::opaque(fill));
    if (i == 0) paint_plain_box(list, Rect{row.x, day_top - px_y * 0.5f, row.width, px_y}, line);
    paint_plain_box(list, Rect{row.x, day_top - h + px_y * 0.5f, row.width, px_y}, line);
    paint_plain_box(list, Rect{column, row.y, px_x, row.height}, line);
    if (d == today && d == selected_date) {
      const auto& c = gs::selection_colour(style);
      const float ring = std::max(4.0f, 1.0f / v.scale);
      paint_rounded_rect(list, row, v, {0, 0, 0, 0}, Rgba{0, 0, 0, 0}, Rgba{c[0], c[1], c[2], 1.0f}, ring,
                         {1, 1, 1, 1});
    }
    const Rect label_box =
        rect_from_edges(left + 10.0f * px_x, column - 10.0f * px_x, day_top - 7.0f * px_y, day_top - h + 7.0f * px_y);
    vantrel_calendar::push_label(list, label_box, day_label(m_options.texts, d), text_px(label.font, v.scale),
                                 text_px(label.line, v.scale), gs::day_number_argb(style), {0, 0, vantrel_calendar::kWeightBold});
    const float box_left = left + m.boxes_left() * px_x, box_right = right - 7.0f * px_x;
    for (std::size_t k = 0; k < rows->size(); ++k) {
      const auto& r = (*rows)[k];
      const float box_top = day_top - (7.0f + static_cast<float>(k) * (m.row + 3.0f)) * px_y;
      const Rect box = rect_from_edges(box_left, box_right, box_top, box_top - m.row * px_y);
      const auto it = colours.find(r.calendar_id);
      const vantrel_calendar::Rgb colour = it == colours.end()
                                               ? gs::default_event_colour(style)
                                               : vantrel_calendar::Rgb{it->second.r, it->second.g, it->second.b};
      const auto first = vantrel_calendar::event_first_local_date(r.start, r.first_date, store());
      const auto last = first ? vantrel_calendar::event_last_local_date(r, store()).value_or(*first) : first;
      const bool before = first && Day{*first} < d, after = last && Day{*last} > d;
      vantrel_calendar::rasterise_event_box(list, box, before, after, m.row, v, colour);
      const std::string text = event_box_text(r, zone);
      const LabelSizes size =
          event_text_size(m, sizing, v.units_to_px_x(box.width), vantrel_calendar::text_advance_width(text, 1.0f));
      vantrel_calendar::push_label(list, rect_inset(box, 3.0f * px_x, 2.0f * px_y), text, text_px(size.font, v.scale),
                                   text_px(size.line, v.scale), vantrel_calendar::contrast_text_colour(colour),
                                   {0, 2, vantrel_calendar::kWeightMedium, r.special_day});
    }
    day_top -= h;
  }
}

void VantrelCalendarAgenda::render(DisplayList& out, const Rect& local, const LayoutContext& v) {
  m_width = local.width;
  if (vantrel_calendar::take_today_request(m_options.view)) {
    const Day t = today();
    anchor_week = vantrel_calendar::week_start(t, 0);
    selected_date = t;
    offset = 0.0f;
  }
  if (m_last_viewport && !(*m_last_viewport == v)) {
    const LayoutContext old = *m_last_viewport;
    if (offset < 0.0f) {
      anchor_week -= days{7};
      offset += week_height(anchor_week, local.width, old);
    }
    const float h_old = week_height(anchor_week, local.width, old);
    const float h_new = week_height(anchor_week, local.width, v);
    if (std::isfinite(h_old) && h_old > kTiny && std::isfinite(h_new)) {
      offset = h_new * std::clamp(offset / h_old, 0.0f, 1.0f);
    }
  }
  m_last_viewport = v;

  // Within 3.2 px of each edge the probe is held inside; a widget lower than that has no room to drag in.
  if (v.units_to_px_y(local.height) >= 6.4f) {
    if (const auto step = m_options.view.edge_autoscroll(local, v.height, v.scale)) {
      offset += step->first;
      normalise(local.width, v);
      m_options.view.extend_selection(day_at(step->second.first, step->second.second, local, v));
    }
  }

  const std::vector<WeekSpan> visible = visible_weeks(local, v);
  Day first = anchor_week, last = anchor_week + days{6};
  if (!visible.empty()) {
    first = visible.front().monday;
    last = visible.front().monday;
    for (const WeekSpan& w : visible) {
      first = std::min(first, w.monday);
      last = std::max(last, w.monday);
    }
    last += days{6};
  }
  m_options.view.set_visible_range(vantrel_calendar::first_of_month(anchor_week + days{3}),
                                   vantrel_calendar::first_of_month(first), vantrel_calendar::first_of_month(last));

  const MonthColourSet style = vantrel_calendar::month_colours_for_theme(*m_options.styles, vantrel_theme::theme());
  paint_plain_box(out, local, gs::opaque(gs::background_colour(style)));

  const float margin = week_height(anchor_week, local.width, v);
  const Day t = today();
  const std::uint64_t revision = m_options.store ? m_options.store->revision() : 0;
  DisplayList content;
  {
    std::lock_guard lock(m_weeks_mutex);
    std::vector<RetainedWeek> next;
    for (const WeekSpan& w : visible_weeks(local, v, std::isfinite(margin) ? margin : 0.0f)) {
      const std::uint64_t key = week_key(revision, v, local.width, w.monday, selected_date, t, style);
      auto it = std::find_if(m_weeks.begin(), m_weeks.end(),
                             [&](const RetainedWeek& r) { return r.monday == w.monday && r.key == key && r.list; });
      RetainedWeek entry;
      if (it != m_weeks.end()) {
        entry = std::move(*it);
        ++weeks_reused;
      } else {
        DisplayList list;
        paint_week(list, w, local.width, v, style, t);
        entry = RetainedWeek{w.monday, key, std::make_shared<const DisplayList>(std::move(list)),
                             vantrel_calendar::next_retained_identity()};
        ++weeks_built;
      }
      LayerPrimitive layer;
      layer.rect = Rect{local.x, w.top - w.height * 0.5f, local.width, w.height};
      layer.retained = RetainedSource{entry.list, entry.identity};
      content.layers.push_back(std::move(layer));
      next.push_back(std::move(entry));
    }
    m_weeks = std::move(next);
  }
  push_nested(out, std::move(content), local, kAgendaScrollKind, true);
  m_painted_anchor = anchor_week;
  m_painted_offset = offset;
  m_painted_margin = std::isfinite(margin) ? margin : 0.0f;

  if (m_options.view.has_selection()) {
    std::vector<vantrel_calendar::DayCellRect> cells;
    const AgendaMetrics m = agenda_metrics(v.units_to_px_x(local.width), v, m_options.metrics.text_scale);
    for (const WeekSpan& w : visible) {
      float top = w.top - v.px_to_units_y(kWeekHeadPx);
      for (int i = 0; i < 7; ++i) {
        const Day d = w.monday + days{i};
        const float h = v.px_to_units_y(m.day_height(m_rows.rows(store(), d)->size()));
        cells.push_back({d, local.x, top - h * 0.5f, local.width, h});
        top -= h;
      }
    }
    vantrel_calendar::month_range_outline_paint(
        m_options.view, out, cells, local, v, style, vantrel_calendar::RangeVariant::Agenda,
        std::string(m_options.texts.new_label), std::string(m_options.texts.cancel));
  }
}

}  // namespace qim::vantrel_widgets::vantrel_calendar_agenda
