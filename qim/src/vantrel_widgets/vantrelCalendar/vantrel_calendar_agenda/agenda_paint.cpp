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

// Smallest old week height that render will divide by when it turns the offset into a fraction.
constexpr float kTiny = 1.1920929e-7f;
// How far beyond each edge a paint draws, so a scroll of a wheel notch or two
// moves the drawing instead of repainting it.
constexpr float kOverscanPx = 120.0f;

// Hashes the exact bit patterns, so the smallest change of a colour gives another key.
void write_rgb(SipHasher& h, const vantrel_calendar::Rgb& c) {
  for (float f : c) h.write_u32_le(std::bit_cast<std::uint32_t>(f));
}

// What every piece's drawing depends on besides its own day: the viewport, the width and the colours.
void write_frame(SipHasher& h, const LayoutContext& v, float width, const MonthColourSet& style) {
  // Height and scale count as well as width, because they decide how many units one pixel takes
  // inside a drawing.
  for (float f : {v.width, v.height, v.scale, width}) h.write_u32_le(std::bit_cast<std::uint32_t>(f));
  for (const auto& c : style.cells) write_rgb(h, c);
  for (const auto* c :
       {&style.background, &style.header_background, &style.selected_day, &gs::default_event_colour(style)}) {
    write_rgb(h, *c);
  }
  h.write_u32_le(gs::day_number_argb(style));
  h.write_u32_le(gs::title_argb(style));
}

// Leaves the store's revision out: a band shows its week's title and no events, so it survives a
// store change.
std::uint64_t band_key(const LayoutContext& v, float width, Day monday, const MonthColourSet& style) {
  SipHasher h;
  h.write_u64_le(static_cast<std::uint64_t>(monday.time_since_epoch().count()));
  write_frame(h, v, width, style);
  return h.finish();
}

std::uint64_t day_key(std::uint64_t revision, const LayoutContext& v, float width, Day day, const MaybeDay& selected,
                      Day today, const MonthColourSet& style) {
  SipHasher h;
  // The revision covers the whole store, so a change to one event makes the drawing of each day
  // stale, not just that event's day.
  h.write_u64_le(revision);
  h.write_u64_le(static_cast<std::uint64_t>(day.time_since_epoch().count()));
  // Today's row is tinted, so a row drawn yesterday is stale at midnight.
  h.write_u32_le((selected == day ? 1u : 0u) | (today == day ? 2u : 0u));
  write_frame(h, v, width, style);
  return h.finish();
}

}  // namespace

// Each piece is drawn around its own centre: its top edge is at half its height.
void VantrelCalendarAgenda::paint_band(DisplayList& list, Day monday, float width, const LayoutContext& v,
                                       const MonthColourSet& style) {
  const AgendaMetrics m = agenda_metrics(v.units_to_px_x(width), v, m_options.metrics.text_scale);
  const float left = -width * 0.5f, right = width * 0.5f;
  const float px_y = v.px_to_units_y(1.0f), px_x = v.px_to_units_x(1.0f);
  // Relative to the centre, the 54 px piece runs from +27 px to -27 px; the filled band starts 12
  // px down, at +15 px, and is 42 px high.
  const float top = kWeekHeadPx * px_y * 0.5f;
  const Rect band = rect_from_edges(left, right, top - kBandTopPx * px_y, top - kWeekHeadPx * px_y);
  paint_plain_box(list, band, gs::opaque(gs::header_colour(style)));
  const LabelSizes title = week_title_size(m, m_options.metrics);
  vantrel_calendar::push_label(list, rect_inset(band, 10.0f * px_x, 0.0f), week_title(m_options.texts, monday),
                               text_px(title.font, v.scale), text_px(title.line, v.scale), gs::title_argb(style),
                               {0, 2, vantrel_calendar::kWeightBold});
}

// Draws one day from the outside in: fill, rules, ring, date label, then one box per event.
// Whatever it reads must also be part of day_key, or a reused drawing would go on showing the old
// value.
void VantrelCalendarAgenda::paint_day(DisplayList& list, const DaySpan& day, float width, const LayoutContext& v,
                                      const MonthColourSet& style, Day today) {
  const AgendaMetrics m = agenda_metrics(v.units_to_px_x(width), v, m_options.metrics.text_scale);
  const auto& sizing = m_options.metrics;
  const float left = -width * 0.5f, right = width * 0.5f;
  const float px_y = v.px_to_units_y(1.0f), px_x = v.px_to_units_x(1.0f);
  const LabelSizes label = day_label_size(m, sizing);
  const Rgba line = gs::opaque(gs::grid_line_colour(style));
  const auto colours = m_options.store ? m_options.store->calendar_colours()
                                       : std::unordered_map<std::string, day_source::LinearRgb>{};
  const calendar_time::ZoneRef zone = vantrel_calendar::store_zone(store());
  const float column = left + m.date_column * px_x;
  const Day d = day.day;
  // Shared with the cache, so the rows stay alive through this paint even if the cache is emptied
  // meanwhile.
  const DayRows rows = m_rows.rows(store(), d);
  const float h = day.height;
  const float day_top = h * 0.5f;
  const Rect row = rect_from_edges(left, right, day_top, day_top - h);
  // The order decides: today wins over the selected day, and both win over the weekday and weekend
  // fills.
  const auto& fill = d == today                                     ? gs::today_fill(style)
                     : d == selected_date                           ? gs::selection_colour(style)
                     : vantrel_calendar::weekday_from_monday(d) < 5 ? gs::weekday_fill(style)
                                                                    : gs::weekend_fill(style);
  paint_plain_box(list, row, gs::opaque(fill));
  // Monday's top line lies on the title band's lower edge.
  if (vantrel_calendar::weekday_from_monday(d) == 0) {
    // Rules are one pixel thick and centred half a pixel inside the row, so they stay within this
    // piece.
    paint_plain_box(list, Rect{row.x, day_top - px_y * 0.5f, row.width, px_y}, line);
  }
  paint_plain_box(list, Rect{row.x, day_top - h + px_y * 0.5f, row.width, px_y}, line);
  paint_plain_box(list, Rect{column, row.y, px_x, row.height}, line);
  // Today's fill hides the selection fill, so a day that is both gets a transparent box with a
  // border in the selection colour.
  if (d == today && d == selected_date) {
    const auto& c = gs::selection_colour(style);
    const float ring = std::max(4.0f, 1.0f / v.scale);
    paint_rounded_rect(list, row, v, {0, 0, 0, 0}, Rgba{0, 0, 0, 0}, Rgba{c[0], c[1], c[2], 1.0f}, ring,
                       {1, 1, 1, 1});
  }
  const Rect label_box =
      rect_from_edges(left + 10.0f * px_x, column - 10.0f * px_x, day_top - 7.0f * px_y, day_top - h + 7.0f * px_y);
  vantrel_calendar::push_label(list, label_box, day_label(m_options.texts, d), text_px(label.font, v.scale),
                               text_px(label.line, v.scale), gs::day_number_argb(style),
                               {0, 0, vantrel_calendar::kWeightBold});
  const float box_left = left + m.boxes_left() * px_x, box_right = right - 7.0f * px_x;
  for (std::size_t k = 0; k < rows->size(); ++k) {
    const auto& r = (*rows)[k];
    // Steps by row height plus a 3 px gap: with 20 px rows the boxes start 7, 30 and 53 px below
    // the day's top. These numbers must match AgendaMetrics::day_height, or boxes would run out of
    // the row.
    const float box_top = day_top - (7.0f + static_cast<float>(k) * (m.row + 3.0f)) * px_y;
    const Rect box = rect_from_edges(box_left, box_right, box_top, box_top - m.row * px_y);
    // An event whose calendar has no colour in the store's map falls back to the theme's default
    // event colour.
    const auto it = colours.find(r.calendar_id);
    const vantrel_calendar::Rgb colour = it == colours.end()
                                             ? gs::default_event_colour(style)
                                             : vantrel_calendar::Rgb{it->second.r, it->second.g, it->second.b};
    const auto first = vantrel_calendar::event_first_local_date(r.start, r.first_date, store());
    // Without a known last date the event counts as ending on its first; without a first date both
    // flags below stay false and the box is drawn closed.
    const auto last = first ? vantrel_calendar::event_last_local_date(r, store()).value_or(*first) : first;
    // An event from the 8th to the 9th gets `after` on the 8th and `before` on the 9th, which is
    // how each day's box shows that it continues.
    const bool before = first && Day{*first} < d, after = last && Day{*last} > d;
    vantrel_calendar::rasterise_event_box(list, box, before, after, m.row, v, colour);
    const std::string text = event_box_text(r, zone);
    // The text is measured at font size 1, which lets event_text_size find the fitting font by one
    // division instead of trying sizes.
    const LabelSizes size =
        event_text_size(m, sizing, v.units_to_px_x(box.width), vantrel_calendar::text_advance_width(text, 1.0f));
    vantrel_calendar::push_label(list, rect_inset(box, 3.0f * px_x, 2.0f * px_y), text, text_px(size.font, v.scale),
                                 text_px(size.line, v.scale), vantrel_calendar::contrast_text_colour(colour),
                                 {0, 2, vantrel_calendar::kWeightMedium, r.special_day});
  }
}

// Lays out bands and days within `margin` of the widget, reusing last frame's drawing where day,
// kind and key agree and painting the rest. It then records how far the drawing reaches past each
// edge, which limits how far a scroll may move it.
void VantrelCalendarAgenda::place_pieces(DisplayList& content, const Rect& local, const LayoutContext& v,
                                         float margin, const MonthColourSet& style, Day today) {
  // y grows upwards, so the top edge is the larger number and the margin is added there and
  // subtracted at the bottom.
  const float top_edge = local.max_y() + margin, bottom_edge = local.min_y() - margin;
  const std::uint64_t revision = m_options.store ? m_options.store->revision() : 0;
  float drawn_top = local.max_y(), drawn_bottom = local.min_y();
  // Held for the whole pass, because entries are moved out of m_pieces while it is still being
  // searched.
  std::lock_guard lock(m_pieces_mutex);
  // Collects the pieces placed in this frame. It replaces m_pieces at the end, which drops
  // drawings that went out of reach or out of date.
  std::vector<RetainedPiece> next;
  const auto place = [&](Day day, bool band, float top, float height, std::uint64_t key, auto&& paint) {
    if (top <= bottom_edge || top - height >= top_edge) return;  // no part of it within reach
    // Monday's band and Monday's row share a day, so `band` tells them apart. The test on `list`
    // passes over entries already moved out in this pass.
    auto it = std::find_if(m_pieces.begin(), m_pieces.end(), [&](const RetainedPiece& r) {
      return r.day == day && r.band == band && r.key == key && r.list;
    });
    RetainedPiece entry;
    if (it != m_pieces.end()) {
      // Keeps the old identity along with the list, so the piece still counts as the same drawing.
      entry = std::move(*it);
      if (!band) ++rows_reused;
    } else {
      DisplayList list;
      paint(list);
      // A new drawing gets a new identity even for the same day, since its content may differ from
      // what was retained before.
      entry = RetainedPiece{day, band, key, std::make_shared<const DisplayList>(std::move(list)),
                            vantrel_calendar::next_retained_identity()};
      if (!band) ++rows_built;
    }
    LayerPrimitive layer;
    // Rect takes its centre, so the layer sits half a height below `top`, matching pieces drawn
    // around their own centre. Scrolling changes this rect and leaves the drawing alone.
    layer.rect = Rect{local.x, top - height * 0.5f, local.width, height};
    layer.retained = RetainedSource{entry.list, entry.identity};
    content.layers.push_back(std::move(layer));
    next.push_back(std::move(entry));
    // Measured from whole pieces, so a row that is partly within the margin extends the reach by
    // its full height.
    drawn_top = std::max(drawn_top, top);
    drawn_bottom = std::min(drawn_bottom, top - height);
  };
  const float band_height = v.px_to_units_y(kWeekHeadPx);
  for (const WeekSpan& w : visible_weeks(local, v, margin)) {
    place(w.monday, true, w.top, band_height, band_key(v, local.width, w.monday, style),
          [&](DisplayList& list) { paint_band(list, w.monday, local.width, v, style); });
    for (const DaySpan& d : week_days(w, local.width, v)) {
      // Heights are not part of the key; they follow from the rows, width and viewport, which are.
      place(d.day, false, d.top, d.height, day_key(revision, v, local.width, d.day, selected_date, today, style),
            [&](DisplayList& list) { paint_day(list, d, local.width, v, style, today); });
    }
  }
  m_pieces = std::move(next);
  // Both distances start from the widget's own edges and can only grow, so neither is negative.
  m_drawn_above = drawn_top - local.max_y();
  m_drawn_below = local.min_y() - drawn_bottom;
}

// The order matters: the anchor and offset must be final before the visible weeks are computed,
// and the range, the pieces and the outline all rest on those weeks.
void VantrelCalendarAgenda::render(DisplayList& out, const Rect& local, const LayoutContext& v) {
  m_width = local.width;
  // accessible_cells() lists rows from this geometry, so it returns nothing until a first paint
  // has happened.
  m_painted = std::pair{local, v};
  if (vantrel_calendar::take_today_request(m_options.view)) {
    const Day t = today();
    anchor_week = vantrel_calendar::week_start(t, 0);
    selected_date = t;
    // Puts the top of today's week at the top edge; today itself may lie further down.
    offset = 0.0f;
  }
  if (m_last_viewport && !(*m_last_viewport == v)) {
    const LayoutContext old = *m_last_viewport;
    // A negative offset means the view starts in the week above the anchor. Stepping back one week
    // makes the offset a distance into the week at the top, so that a fraction of it makes sense.
    if (offset < 0.0f) {
      anchor_week -= days{7};
      offset += week_height(anchor_week, local.width, old);
    }
    // Both heights use the current width and differ in viewport alone. Halfway into a 426 px week
    // is 0.426 units in a 1000 px window; at 2000 px the same week is 0.426 high and the offset
    // becomes 0.213.
    const float h_old = week_height(anchor_week, local.width, old);
    const float h_new = week_height(anchor_week, local.width, v);
    // A zero or non-finite height would spoil the division, so the offset is then left as it is.
    if (std::isfinite(h_old) && h_old > kTiny && std::isfinite(h_new)) {
      offset = h_new * std::clamp(offset / h_old, 0.0f, 1.0f);
    }
  }
  // Stored after the comparison above, which needs the previous viewport.
  m_last_viewport = v;

  // Within 3.2 px of each edge the probe is held inside; a widget lower than that has no room to drag in.
  if (v.units_to_px_y(local.height) >= 6.4f) {
    // Yields a scroll distance and the point to probe while a handle is held near an edge.
    if (const auto step = m_options.view.edge_autoscroll(local, v.height, v.scale)) {
      offset += step->first;
      // Must come before day_at, so the point is looked up in the scrolled layout and the
      // selection ends on the day now under the handle.
      normalise(local.width, v);
      m_options.view.extend_selection(day_at(step->second.first, step->second.second, local, v));
    }
  }

  // No margin here: the published range and the outline cover what is on screen, not the extra
  // strip drawn beyond it.
  const std::vector<WeekSpan> visible = visible_weeks(local, v);
  // Stands in when no week is visible, so the published range is still a valid one.
  Day first = anchor_week, last = anchor_week + days{6};
  if (!visible.empty()) {
    first = visible.front().monday;
    last = visible.front().monday;
    for (const WeekSpan& w : visible) {
      first = std::min(first, w.monday);
      last = std::max(last, w.monday);
    }
    // `last` held a Monday until here; six days more make it that week's Sunday.
    last += days{6};
  }
  // The week's Thursday decides the month: the week of Monday 29 December 2025 has its Thursday on
  // 1 January and so reports January 2026.
  m_options.view.set_visible_range(vantrel_calendar::first_of_month(anchor_week + days{3}),
                                   vantrel_calendar::first_of_month(first), vantrel_calendar::first_of_month(last));

  const MonthColourSet style = vantrel_calendar::month_colours_for_theme(*m_options.styles, vantrel_theme::theme());
  paint_plain_box(out, local, gs::opaque(gs::background_colour(style)));

  DisplayList content;
  place_pieces(content, local, v, v.px_to_units_y(kOverscanPx), style, today());
  push_nested(out, std::move(content), local, kAgendaScrollKind, true);
  // Remembers the position this drawing was made for, apart from `anchor_week` and `offset`, which
  // move on with later scrolling.
  m_painted_anchor = anchor_week;
  m_painted_offset = offset;

  // Painted after the nested content and into `out`, so the outline lies over the days and is no
  // part of the retained drawings. Its cells repeat the placement of the visible days and must
  // stay in step with it.
  if (m_options.view.has_selection()) {
    std::vector<vantrel_calendar::DayCellRect> cells;
    for (const WeekSpan& w : visible) {
      for (const DaySpan& d : week_days(w, local.width, v)) {
        cells.push_back({d.day, local.x, d.top - d.height * 0.5f, local.width, d.height});
      }
    }
    vantrel_calendar::month_range_outline_paint(
        m_options.view, out, cells, local, v, style, vantrel_calendar::RangeVariant::Agenda,
        std::string(m_options.texts.new_label), std::string(m_options.texts.cancel));
  }
}

}  // namespace qim::vantrel_widgets::vantrel_calendar_agenda
