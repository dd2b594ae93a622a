/*
 * Lays out, paints and scrolls a column of fixed-height event rows, in window units with y growing
 * upwards. Painting and hit-testing both place rows through row_top, so a tap finds the row drawn
 * at that spot. render refreshes the scroll range and records the offset and height it painted
 * with. scroll_by compares a new offset with those records to tell whether the painted layer can
 * be shifted, and take_own_shift hands that report out once. After the items are replaced, the
 * scroll range follows at the next render.
 */
#include "vantrel_widgets/vantrelCalendarList/vantrel_calendar_list.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

#include "base/unicode_space.h"
#include "vantrel_theme/theme.h"
#include "vantrel_widgets/painting/painters.h"
#include "calendar_localization/locale_dates.h"
#include "vantrel_widgets/painting/text_paint.h"
#include "vantrel_widgets/vantrelCalendar/calendar_labels/calendar_labels.h"
#include "vantrel_widgets/vantrelCalendar/text_contrast/text_contrast.h"
#include "calendar_time/local_dates.h"

namespace qim::vantrel_widgets::vantrel_calendar_list {

namespace {

using namespace std::chrono;
// Changes of the scroll offset or the viewport height up to this size count as no change.
constexpr float kTiny = 1.1920929e-7f;
// The pitch is the row plus the 8 px gap below it. Painting, hit-testing and the content height
// share these values and must stay in step.
constexpr float kRowPx = 48.0f, kPitchPx = 56.0f, kPadPx = 12.0f;

/// Top edge of row `i` (window units, widget-local).
float row_top(const Rect& local, const LayoutContext& v, float offset, std::size_t i) {
  // A larger offset lifts the rows. At offset 0, row 2 starts 12 + 2 * 56 = 124 px below the
  // widget's top edge.
  return local.max_y() - v.px_to_units_y(kPadPx) + offset - static_cast<float>(i) * v.px_to_units_y(kPitchPx);
}

// Expects top above bottom (y up). Crossed edges give a zero size instead of a negative one, which
// narrow widgets rely on: left 10 and right 4 yield width 0 centred on 7.
Rect edges(float left, float right, float top, float bottom) {
  return Rect{(left + right) * 0.5f, (top + bottom) * 0.5f, std::max(right - left, 0.0f), std::max(top - bottom, 0.0f)};
}

// A subtitle of nothing but spaces counts as absent, so no label is pushed for it.
bool blank(std::string_view s) { return qim::trim_unicode_space(s).empty(); }

}  // namespace

// Gaps lie only between rows: three rows need 24 + 3 * 48 + 2 * 8 = 184 px. Zero rows are handled
// first because n - 1 would wrap around in an unsigned type.
float calendar_list_content_height(std::size_t n) {
  if (n == 0) return 2 * kPadPx;
  return 2 * kPadPx + kRowPx * static_cast<float>(n) + (kPitchPx - kRowPx) * static_cast<float>(n - 1);
}

std::string calendar_list_time_text(const CalendarListItem& item, calendar_time::ZoneRef zone,
                                    const calendar_localization::CalendarTextSet& texts) {
  // Both parts must resolve, even for an all-day item that shows no time; otherwise the text set's
  // unknown-time wording replaces the whole text.
  const auto date = calendar_time::local_date_in_zone(zone, item.start_ms);
  const auto start = calendar_time::local_time_hhmm(zone, item.start_ms);
  if (!date || !start) return std::string(texts.unknown_time);
  // The locale's own order and forms (a month inside a date is not the
  // month that stands alone in a title), as the agenda writes its days.
  date_pattern::DateTimeParts parts;
  parts.date = *date;
  std::string text = calendar_localization::format_in_locale(texts.locale, "yMMMEd", parts);
  if (item.all_day) return text;
  // An end that cannot be formatted falls back to the start, giving "09:00–09:00" rather than
  // losing the line.
  const std::int64_t end = calendar_time::shown_end_ms(item.start_ms, item.end_ms);
  return text + "\n" + *start + "\u2013" + calendar_time::local_time_hhmm(zone, end).value_or(*start);
}

// The viewport extent is the one render last stored, so a resize shows up here only after a paint.
std::optional<ScrollMetrics> VantrelCalendarList::scroll_metrics() const {
  ScrollMetrics m;
  m.offset = scroll.offset;
  m.min_offset = scroll.lower;
  m.max_offset = scroll.upper;
  m.viewport_extent = scroll.visible_extent;
  m.extra = scroll.span;
  return m;
}

// The x coordinate is ignored, so the side margins belong to the row too. Both edges of a row
// count as inside, while the 8 px gaps match nothing: at offset 0 a point 64 px down lies between
// row 0 (12 to 60) and row 1 (68 to 116).
std::optional<std::size_t> VantrelCalendarList::row_at(float, float y, const Rect& local,
                                                       const LayoutContext& v) const {
  for (std::size_t i = 0; i < items.size(); ++i) {
    const float top = row_top(local, v, scroll.offset, i);
    if (top >= y && top - v.px_to_units_y(kRowPx) <= y) return i;
  }
  return std::nullopt;
}

// A hit is reported as handled even when no callback is set; a tap in a gap or past the last row
// is not.
bool VantrelCalendarList::tap(float x, float y, const Rect& local, const LayoutContext& v) {
  const auto row = row_at(x, y, local, v);
  if (!row) return false;
  if (on_select) on_select(items[*row]);
  return true;
}

bool VantrelCalendarList::scroll_by(float delta) {
  // Bounds come from set_extent and are ordered; a NaN delta leaves the offset alone.
  const float old = scroll.offset;
  // std::clamp is undefined when its bounds are crossed, so the upper bound is raised to at least
  // the lower one.
  const float next =
      std::clamp(old + (std::isnan(delta) ? 0.0f : delta), scroll.lower, std::max(scroll.lower, scroll.upper));
  scroll.offset = next;
  if (!(std::fabs(next - old) > kTiny)) return false;
  // The first field compares with the last painted offset, not with the previous one, so small
  // steps that add up to more than half a height since the last paint stop counting as a shift.
  // The distance covers this step alone.
  scroll_report = ListScrollReport{std::fabs(next - last_offset) <= 0.5f * last_height, kListScrollKind, next - old};
  return true;
}

// Reading clears the report, even one that yields no shift, so the same scroll is not applied
// twice.
std::optional<OwnShift> VantrelCalendarList::take_own_shift() {
  const auto report = std::exchange(scroll_report, std::nullopt);
  if (!report || !report->moved) return std::nullopt;
  return OwnShift{report->source_kind, 0.0f, report->distance};
}

void VantrelCalendarList::render(DisplayList& out, const Rect& local, const LayoutContext& v) {
  last_rect = local;
  last_viewport = v;
  const float height = std::fabs(local.height);
  if (std::fabs(height - scroll.visible_extent) > kTiny) scroll.visible_extent = height;
  // The range is how far the content exceeds the widget; the difference is negative when the rows
  // fit. It must be set before the rows are placed.
  scroll.set_extent(v.px_to_units_y(calendar_list_content_height(items.size())) - height);
  // Taken after set_extent, so it is the offset the rows below are drawn with and the base for
  // scroll_by's half-height test.
  last_offset = scroll.offset;
  last_height = height;

  const vantrel_theme::Theme t = vantrel_theme::theme();
  paint_plain_box(out, local, Rgba{t.background[0], t.background[1], t.background[2], 1.0f});
  // Rows go into a list of their own, pushed under the scroll kind that take_own_shift reports.
  // The background stays in the outer list and does not move with them.
  DisplayList inner;
  const float left = local.min_x() + v.px_to_units_x(14.0f), right = local.max_x() - v.px_to_units_x(14.0f);
  const float row_h = v.px_to_units_y(kRowPx);
  for (std::size_t i = 0; i < items.size(); ++i) {
    const float top = row_top(local, v, scroll.offset, i);
    // Rows up to a full widget height beyond either edge are still drawn, which covers the
    // half-height shift that scroll_by allows without a new paint.
    if (top - row_h > local.max_y() + height || top < local.min_y() - height) continue;
    const CalendarListItem& item = items[i];
    const Rect row = edges(left, right, top, top - row_h);
    if (row.width > 0 && row.height > 0) {
      paint_rounded_rect(inner, row, v, {3, 3, 3, 3}, Rgba{item.colour[0], item.colour[1], item.colour[2], 1.0f},
                         Rgba{}, 0.0f, {0, 0, 0, 0});
    }
    const std::uint32_t colour = vantrel_calendar::contrast_text_colour(item.colour);
    // The time column ends 104 px from the row's left edge, or at its right edge in a narrower
    // row, where the title's rectangle collapses to zero width.
    const float split = std::min(left + v.px_to_units_x(104.0f), right);
    // The row height appears here as a literal, so a change to kRowPx has to be repeated. The 39.6
    // px left hold the two 14 px lines of a timed item.
    const float time_h = v.px_to_units_y(48.0f - 2 * 4.2f);
    const Rect time = edges(left + v.px_to_units_x(7.0f), split - v.px_to_units_x(3.5f), row.y + time_h * 0.5f,
                            row.y - time_h * 0.5f);
    vantrel_calendar::push_label(inner, time, calendar_list_time_text(item, time_zone, texts), text_px(11.0f, v.scale),
                                 text_px(14.0f, v.scale), colour, {0, 0, vantrel_calendar::kWeightRegular});
    const float area_top = top - v.px_to_units_y(3.0f), area_bottom = top - row_h + v.px_to_units_y(3.0f);
    // With y up, max keeps the title from reaching below the text area. In a 48 px row the area
    // runs from 3 to 45 px down: the title takes 18 px and the subtitle the remaining 24.
    const float title_bottom = std::max(area_top - v.px_to_units_y(18.0f), area_bottom);
    const float text_left = split + v.px_to_units_x(3.5f), text_right = right - v.px_to_units_x(7.0f);
    vantrel_calendar::push_label(inner, edges(text_left, text_right, area_top, title_bottom), item.title,
                                 text_px(14.0f, v.scale), text_px(18.0f, v.scale), colour, {0, 2, vantrel_calendar::kWeightBold, item.special_day});
    if (!blank(item.subtitle)) {
      vantrel_calendar::push_label(inner, edges(text_left, text_right, title_bottom, area_bottom), item.subtitle,
                                   text_px(14.0f, v.scale), text_px(18.0f, v.scale), colour, {0, 2, vantrel_calendar::kWeightRegular});
    }
  }
  push_nested(out, std::move(inner), local, kListScrollKind, true);
}

}  // namespace qim::vantrel_widgets::vantrel_calendar_list
