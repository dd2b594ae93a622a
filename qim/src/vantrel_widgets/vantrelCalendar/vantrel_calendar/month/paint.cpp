// The month view's paint: background, week grid, weekday header and, while a
// range is selected, its outline; plus the animation state settled at paint
// time (scroll end, edge auto-scroll, jump to today, focus end).

#include <algorithm>
#include <cmath>

#include "vantrel_widgets/painting/painters.h"
#include "vantrel_widgets/vantrelCalendar/vantrel_calendar/month/geometry.h"
#include "vantrel_widgets/vantrelCalendar/vantrel_calendar/month/mod.h"
#include "vantrel_widgets/vantrelCalendar/vantrel_calendar/month/range_outline.h"

namespace qim::vantrel_widgets::vantrel_calendar {

namespace {

constexpr float kNear = 1.2e-7f;

void apply_autoscroll(MonthViewState& w, const Rect& grid, const LayoutContext& v) {
  const auto step = w.view_handle.edge_autoscroll(grid, v.height, v.scale);
  if (!step) return;
  w.scroll_anim_start.reset();
  float l = w.scroll_offset + step->first;
  const std::int64_t m = carry_whole_weeks(w, l, grid.height, v.height, v.scale);
  w.scroll_offset = w.scroll_from = w.scroll_to = l;
  w.anchor_week += std::chrono::days{7 * m};
  const auto [x, y] = step->second;
  for (const auto& c : range_cell_rects(w, grid, v)) {
    if (Rect{c.cx, c.cy, c.width, c.height}.contains(x, y)) {
      w.view_handle.extend_selection(c.date);
      return;
    }
  }
}

/// Ends a focus animation that has run its course.
void settle_focus(MonthViewState& w) {
  const float z = std::clamp(month_view_scroll_progress(w), 0.0f, 1.0f);
  const float n = held_eased_zoom(w, z);
  float t = z;
  if (w.focus_anim_start) {
    const float p = std::min(std::chrono::duration<float>(w.now() - *w.focus_anim_start).count() / 0.22f, 1.0f);
    t = w.zoom_enabled ? 1.0f - std::pow(1.0f - p, 3.0f) : 0.0f;
  }
  const float b = std::clamp(w.focus_blend, 0.0f, 1.0f);
  const float leaving = b <= kNear ? 0.0f : std::clamp((1.0f - n) * b, 0.0f, 1.0f);
  if (leaving <= kNear && t >= 0.99999988f && w.focus_anim_start) {
    w.focus_anim_start.reset();
    w.previous_focus.reset();
    w.previous_focus_progress = 0;
    w.focus_blend = 0;
  }
}

}  // namespace

void VantrelCalendar::render(DisplayList& out, const Rect& local, const LayoutContext& v) {
  auto& w = state;
  const auto [header, grid] = header_and_grid(local, v);
  const float r = base_row_height(grid.height, v.height, v.scale);
  const std::int32_t visible_rows = saturating_ceil(grid.height / std::max(r, 0.01f));
  const MonthColourSet colours =
      month_colour_set(*palette, vantrel_theme::theme(), w.cell_colours, w.day_label_sizing);

  current_scroll_offset(w);  // settles a finished scroll animation
  bool jump = false;
  MaybeDay shown;
  {
    auto s = w.view_handle.lock();
    jump = std::exchange(s->jump_to_today, false);
    shown = std::exchange(s->show_date, std::nullopt);
  }
  // A selection made as today, in a zone the source has since left, moves to
  // today in the new zone: the first page is up before the account's zone.
  if (!jump && w.today_selected && w.selected_date == w.today_selected && w.calendar &&
      w.calendar->time_zone() != w.today_zone)
    jump = today() != *w.today_selected;
  if (jump) {
    jump_to_date(today(), local.y, local.height, v.height, v.scale);
  } else if (shown) {
    // The day selected, its month's first week where a jump puts the day's
    // week: the rows then stand on the day's month, late days too.
    jump_to_date(*shown, local.y, local.height, v.height, v.scale);
    w.anchor_week -= week_start(*shown, w.first_weekday) - week_start(first_of_month(*shown), w.first_weekday);
  }
  w.body_height = grid.height;
  update_visible_range(w, v.height, v.scale, grid.height);
  apply_autoscroll(w, grid, v);

  const float fade = month_fill_progress(w.month_fill, w.now());
  const auto& bg = colours.background;
  paint_plain_box(out, local, {bg[0], bg[1], bg[2], 1.0f});
  settle_focus(w);

  MonthGridInput in;
  in.texts = &texts;
  in.colours = &colours;
  in.week_layouts = week_layout_cache.get();
  in.retained = retained_weeks.get();
  in.fade_progress = fade;
  in.row_margin = visible_rows + 4;
  push_nested(out, paint_month_grid_body(w, in, grid, v), grid, kMonthGridPart, true);

  emit_weekday_header(out, *header_cache, texts, colours, w.first_weekday, header, v);

  paint_key_focus(out, local, range_cell_rects(w, grid, v), v);
  if (w.view_handle.has_selection())
    month_range_outline_paint(w.view_handle, out, range_cell_rects(w, grid, v), grid, v, colours,
                              RangeVariant::Month, texts.confirm_label, texts.cancel_label);
}

}  // namespace qim::vantrel_widgets::vantrel_calendar
