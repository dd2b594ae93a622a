/*
 * Holds the strip's place as a pair: base_year and scroll_offset, how far that year's block is
 * moved up. scroll_by adds to the offset, turns whole year heights into years within the limits,
 * and leaves a scroll_report. take_own_shift takes that report once to tell whether the painted
 * years can simply be moved. For a tap, date_at lays the years out again from the same pair to
 * find the day under the point.
 */
#include "vantrel_widgets/vantrelCalendar/vantrel_calendar_year/vantrel_calendar_year.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

#include "vantrel_widgets/vantrelCalendar/time_grid/system_today.h"
#include "vantrel_widgets/vantrelCalendar/vantrel_calendar/calendar_day.h"

namespace qim::vantrel_widgets::vantrel_calendar_year {

namespace {

constexpr float kTiny = 1.1920929e-7f;
constexpr float kInf = std::numeric_limits<float>::infinity();

int clamp_year(std::int64_t y, const YearLimits& l) {
  return static_cast<int>(std::clamp<std::int64_t>(y, l.lowest, l.highest));
}

/// Floor of a quotient as a year offset, saturating far outside any year range.
std::int64_t floor_years(float value, float h) {
  // Rounds down rather than toward zero, so -0.5 years gives -1, the year showing above. The clamp
  // comes before the cast, which is undefined for a double outside the integer's range.
  const double q = std::floor(static_cast<double>(value) / h);
  return static_cast<std::int64_t>(std::clamp(q, -1.0e9, 1.0e9));
}

}  // namespace

VantrelCalendarYear::VantrelCalendarYear(Options options) : m_options(std::move(options)) {
  if (!m_options.clock) m_options.clock = std::make_shared<calendar_time::CalendarClock>();
  if (m_options.store && m_options.density == DensityUse::On) limits = kDensityYears;
  // today() needs the clock filled in above, and the clamp below needs the limits already chosen,
  // so this order must stay.
  selected_date = today();
  base_year = clamp_year(static_cast<int>(selected_date.year()), limits);
}

const calendar_time::CalendarClock& VantrelCalendarYear::clock() const { return *m_options.clock; }

Date VantrelCalendarYear::today() const {
  return m_options.store ? m_options.store->today() : vantrel_calendar::system_local_today(clock());
}

WidgetTypeId VantrelCalendarYear::type_id() const { return widget_type_id(type_name()); }

// Reports no end in either direction, even with density on; scroll_by is what stops at the limits.
std::optional<ScrollMetrics> VantrelCalendarYear::scroll_metrics() const {
  ScrollMetrics m;
  m.offset = scroll_offset;
  m.min_offset = -kInf;
  m.max_offset = kInf;
  m.viewport_extent = 0.0f;
  m.extra = kInf;
  return m;
}

std::vector<int> VantrelCalendarYear::visible_year_offsets(float height) const {
  if (!(year_height > 0.0f)) return {0};
  // A widget 1.0 high over years 0.8 high gives ceil(1.25) + 4 = 6, so offsets -6 to 6. The cap of
  // 1000 bounds the list when years are tiny.
  const double blocks = std::ceil(static_cast<double>(height) / year_height) + 4.0;
  const int u = static_cast<int>(std::clamp(blocks, 5.0, 1000.0));
  std::vector<int> out;
  for (int k = -u; k <= u; ++k) out.push_back(k);
  return out;
}

void VantrelCalendarYear::report_visible_years() {
  if (!(year_height > kTiny) || !m_options.on_visible_years) return;
  const int first = clamp_year(base_year + floor_years(scroll_offset, year_height), limits);
  const int last = clamp_year(base_year + floor_years(scroll_offset + widget_height - kTiny, year_height), limits);
  m_options.on_visible_years(first, last);
}

bool VantrelCalendarYear::scroll_by(float delta, const LayoutContext& viewport) {
  float h = std::fabs(year_height);
  // Before the first paint, the height is measured as if the widget spanned the whole window, 2
  // units wide.
  if (!(h > kTiny)) h = year_layout(2.0f, viewport, m_options.metrics.text_scale).year_height;
  if (!(h > 0.0f)) return false;
  const float old_offset = scroll_offset;
  const int old_base = base_year;
  std::int64_t n = 0;
  if (std::isfinite(h) && h > kTiny) {
    scroll_offset = old_offset + delta;
    // Truncating leaves a remainder with the offset's own sign: 1.25 heights become one year and
    // 0.25, -1.25 become minus one year and -0.25. A negative offset shows the year before above
    // the base year.
    n = static_cast<std::int64_t>(std::clamp(std::trunc(static_cast<double>(scroll_offset) / h), -1.0e9, 1.0e9));
    if (n != 0) {
      scroll_offset = static_cast<float>(scroll_offset - static_cast<double>(n) * h);
      base_year = clamp_year(static_cast<std::int64_t>(base_year) + n, limits);
    }
  }
  if (base_year == limits.lowest && (n < 0 || scroll_offset < 0.0f)) scroll_offset = 0.0f;
  if (base_year == limits.highest) scroll_offset = std::min(scroll_offset, std::max(h - widget_height, 0.0f));
  report_visible_years();
  // The distance is what the limits let through: at 2000 with offset 0.3, a scroll of -0.5 year
  // heights reports -0.3.
  scroll_report = ScrollReport{base_year == old_base, kYearScrollKind, {0.0f, scroll_offset - old_offset}};
  return true;
}

std::optional<OwnShift> VantrelCalendarYear::take_own_shift() {
  const auto report = std::exchange(scroll_report, std::nullopt);
  if (!report || !report->moved) return std::nullopt;
  // The last paint prepared one block height beyond each edge; further than
  // that from where it placed the years, a shift would uncover unpainted rows.
  if (base_year != m_painted_base || std::fabs(scroll_offset - m_painted_offset) > std::fabs(year_height)) {
    return std::nullopt;
  }
  return OwnShift{kYearScrollKind, report->distance[0], report->distance[1]};
}

std::optional<Date> VantrelCalendarYear::date_at(float x, float y, const Rect& local, const LayoutContext& v) const {
  if (!local.contains(x, y)) return std::nullopt;
  const YearLayout layout = year_layout(local.width, v, m_options.metrics.text_scale);
  const float h = layout.year_height;
  for (const int k : visible_year_offsets(local.height)) {
    const std::int64_t year = static_cast<std::int64_t>(base_year) + k;
    if (year < limits.lowest || year > limits.highest) continue;
    // y grows upwards, so later years have lower tops.
    const float top = local.max_y() + scroll_offset - static_cast<float>(k) * h;
    if (y > top || y < top - h) continue;
    const Rect block{local.x, top - h * 0.5f, local.width, h};
    const BlockPixels px(block, v);
    const float bx = px.px_x(x - block.x), by = px.px_y(y - block.y);
    for (int m = 0; m < 12; ++m) {
      const MonthGrid g = month_grid(layout, m);
      int column = -1, row = -1;
      for (int c = 0; c < 7; ++c) {
        if (bx >= static_cast<float>(g.column_edges[c]) && bx < static_cast<float>(g.column_edges[c + 1])) column = c;
      }
      for (int r = 0; r < 6; ++r) {
        if (by >= static_cast<float>(g.row_edges[r]) && by < static_cast<float>(g.row_edges[r + 1])) row = r;
      }
      if (column < 0 || row < 0) continue;
      const auto first = std::chrono::year{static_cast<int>(year)} / std::chrono::month{static_cast<unsigned>(m + 1)} /
                         std::chrono::day{1};
      // April 2026 starts on a Wednesday (2), so row 4, column 3 gives 3 + 1 + 28 - 2 = 30. Cells
      // before the 1st give zero or less, and days up to 31 past a short month's end fail ok()
      // below.
      const int day = column + 1 + 7 * row - static_cast<int>(vantrel_calendar::weekday_from_monday(first));
      if (day < 1 || day > 31) return std::nullopt;
      const Date date = first.year() / first.month() / std::chrono::day{static_cast<unsigned>(day)};
      if (!date.ok()) return std::nullopt;
      return date;
    }
  }
  return std::nullopt;
}

bool VantrelCalendarYear::tap_day(float x, float y, const Rect& local, const LayoutContext& v) {
  const auto date = date_at(x, y, local, v);
  if (!date) return false;
  // Set before the callback, which can then read the new selection.
  selected_date = *date;
  if (m_options.on_date_tapped) m_options.on_date_tapped(*date);
  return true;
}

RetainedYears VantrelCalendarYear::retained_years() const {
  // The copy shares the lists by pointer, so they stay alive for the caller even if the view drops
  // them later.
  std::lock_guard lock(m_lists_mutex);
  return m_lists;
}

}  // namespace qim::vantrel_widgets::vantrel_calendar_year
