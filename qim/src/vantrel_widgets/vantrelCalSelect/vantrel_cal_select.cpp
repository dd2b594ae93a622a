/*
 * Holds the date selector's state and turns taps into month changes or picked dates. tap maps a
 * point to a header action or a day of shown_month; days go to pick_date, which applies the
 * current mode to the range, moves the shown month and the key day, and then runs the callbacks.
 * Header navigation changes shown_month alone, so the selection and range stay put while browsing.
 */
#include "vantrel_widgets/vantrelCalSelect/vantrel_cal_select.h"

#include <cmath>

#include "vantrel_widgets/vantrelCalSelect/cal_select_dates.h"
#include "vantrel_widgets/vantrelCalSelect/cal_select_layout.h"
#include "vantrel_widgets/vantrelCalendar/time_grid/system_today.h"

namespace qim::vantrel_widgets::vantrel_cal_select {

using namespace std::chrono;

// Gives the first of the month, not today's own date.
calendar_time::Date local_today(const day_source::DayRangeSource& store) {
  return first_of_month(store.today());
}

VantrelCalSelect::VantrelCalSelect(int y, unsigned m, unsigned d, std::function<void(const Date&)> picked,
                                   std::optional<CalSelectConfig> config,
                                   std::shared_ptr<const calendar_time::CalendarClock> clock)
    : on_date_picked(std::move(picked)),
      m_clock(clock ? std::move(clock) : std::make_shared<calendar_time::CalendarClock>()) {
  const Date given = year{y} / month{m} / day{d};
  // The plain int is checked too, because year can only hold -32767 to 32767 and a larger number
  // might turn into a valid one.
  selected_date = y >= -32767 && y <= 32767 && given.ok() ? given : today();
  shown_month = first_of_month(selected_date);
  // Single mode leaves here, so a config passed with it has its callbacks and colour ignored.
  if (!config || config->mode == CalSelectMode::single) {
    range_start = selected_date;
    return;
  }
  mode = config->mode;
  range_start = config->range_start;
  range_end = config->range_end;
  if (range_start && range_end && sys_days{*range_end} < sys_days{*range_start}) range_end.reset();
  // Taken from the config, so it keeps an end that was just dropped for lying before the start.
  range_end_hint = config->range_end;
  on_range_changed = std::move(config->on_range_changed);
  single_day_predicate = std::move(config->single_day_predicate);
  has_highlight_colour = true;
  highlight_colour = config->highlight_colour;
  highlight_strength = 0.58f;
}

WidgetTypeId VantrelCalSelect::type_id() const { return widget_type_id(type_name()); }

Date VantrelCalSelect::today() const { return vantrel_calendar::system_local_today(*m_clock); }

void VantrelCalSelect::show_current_month() { shown_month = first_of_month(today()); }

void VantrelCalSelect::shift_month(int months) {
  const std::int64_t index = static_cast<std::int64_t>(static_cast<unsigned>(shown_month.month()) - 1) +
                             12 * static_cast<std::int64_t>(static_cast<int>(shown_month.year())) + months;
  // Rounds down for negative indexes as well, which keeps the month within 1 to 12. One month back
  // from January 2026 is index 24311, giving year 2025 and month 12; index -1 gives year -1, month
  // 12.
  const std::int64_t y = index >= 0 ? index / 12 : -((-index + 11) / 12);
  const std::int64_t m = index - 12 * y + 1;
  // A step beyond the years the type can hold leaves the shown month as it was.
  if (y < -32767 || y > 32767) return;
  shown_month = year{static_cast<int>(y)} / month{static_cast<unsigned>(m)} / day{1};
}

// State is updated before any callback runs, so a callback reads the new selection and range;
// on_date_picked comes before on_range_changed.
void VantrelCalSelect::pick_date(const Date& d) {
  const auto before = [](const Date& a, const Date& b) { return sys_days{a} < sys_days{b}; };
  switch (mode) {
    case CalSelectMode::single:
      break;
    case CalSelectMode::range:
      // Tapping the start again is not before it, so that closes a one-day range.
      if (!range_complete && range_start && !before(d, *range_start)) {
        range_end = d;
        range_complete = true;
      } else {
        range_start = d;
        range_end.reset();
        range_complete = false;
      }
      break;
    case CalSelectMode::range_start:
      range_start = d;
      if (range_end && before(*range_end, d)) range_end = d;
      break;
    case CalSelectMode::range_start_linked:
      range_start = d;
      if (single_day_predicate && single_day_predicate()) {
        range_end = d;
      } else if (range_end_hint) {
        range_end = before(*range_end_hint, d) ? d : *range_end_hint;
      } else {
        range_end.reset();
      }
      break;
    case CalSelectMode::range_end:
      // Leaves before the shown month, key day and selection are touched.
      if (range_start && before(d, *range_start)) return;  // refused without a word
      range_end = d;
      break;
  }
  shown_month = first_of_month(d);
  m_key_day = d;
  if (d != selected_date || mode != CalSelectMode::single) {
    selected_date = d;
    if (on_date_picked) on_date_picked(d);
  }
  if (mode != CalSelectMode::single && on_range_changed) on_range_changed(range_start, range_end);
}

// Returns false only for a point outside the widget; inside, the tap is consumed even where it
// hits nothing.
bool VantrelCalSelect::tap(float x, float y, const Rect& local, const LayoutContext& v) {
  if (!local.contains(x, y)) return false;
  const CalSelectLayout l = cal_select_layout(local, v);
  if (!l.inner.contains(x, y) || !(l.column > 0.0f)) return true;
  const int column = static_cast<int>(std::floor((x - l.inner.min_x()) / l.column));
  if (y >= l.header_bottom()) {
    // Months to move per header column: 0 does nothing and 99 stands for the jump to today's
    // month. The compact header has no year steps.
    static constexpr int kWide[7] = {-12, -1, 0, 0, 99, 1, 12};
    static constexpr int kCompact[7] = {-1, 0, 0, 0, 0, 99, 1};
    if (column < 0 || column > 6) return true;
    const int step = (l.compact ? kCompact : kWide)[column];
    if (step == 99) {
      show_current_month();
    } else if (step != 0) {
      shift_month(step);
    }
    return true;
  }
  if (y >= l.grid_top() || !(l.pitch > 0.0f)) return true;
  // y grows upwards, so rows are counted down from the top of the grid.
  const int row = static_cast<int>(std::floor((l.grid_top() - y) / l.pitch));
  if (column < 0 || column > 6 || row > 5) return true;
  // February 2026 starts on a Sunday, offset 6, so row 1, column 0 gives 0 + 7 - 6 + 1 = 2, Monday
  // the 2nd.
  const int number = column + 7 * row - static_cast<int>(weekday_from_monday(shown_month)) + 1;
  if (number < 1) return true;
  const Date d = shown_month.year() / shown_month.month() / day{static_cast<unsigned>(number)};
  // Turns away cells past the month's end, such as day 30 in February.
  if (d.ok()) pick_date(d);
  return true;
}

}  // namespace qim::vantrel_widgets::vantrel_cal_select
