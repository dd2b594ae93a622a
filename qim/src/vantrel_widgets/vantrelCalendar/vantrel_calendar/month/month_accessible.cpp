// The month view as assistive technology reads it: a table whose rows are
// the week rows the last paint laid out within the grid and whose cells are
// their days, each named by the page's namer from its date and items. Cells
// are built only when asked for; between asks the view tells only which day
// is selected. While the grid has the keyboard focus, the selected day's
// event chips follow the days as buttons named by their labels; the one the
// keys reached is then the selected cell, where the keys act.

#include <algorithm>
#include <chrono>
#include <string>

#include "base/ymd_date.h"
#include "vantrel_widgets/vantrelCalendar/vantrel_calendar/month/geometry.h"
#include "vantrel_widgets/vantrelCalendar/vantrel_calendar/month/mod.h"

namespace qim::vantrel_widgets::vantrel_calendar {

namespace {

// A chip's cell key: apart from every day's (a day's key is its day number).
std::int64_t chip_cell_key(std::size_t index) { return (std::int64_t{1} << 40) + std::int64_t(index); }

}  // namespace

AccessibleNode VantrelCalendar::accessible() const {
  AccessibleNode node{.role = AccessibleRole::Table};
  // The table is named by the month it shows, as the page's title reads it,
  // whichever day is selected; before the first paint, by the selected day's.
  MaybeDay shown;
  {
    auto locked = state.view_handle.lock();
    shown = locked->visible_range.month;
  }
  const std::chrono::year_month_day month{first_of_month(shown.value_or(state.selected_date.value_or(today())))};
  node.name = texts.month_names[unsigned(month.month()) - 1] + " " + std::to_string(int(month.year()));
  if (state.selected_date) node.selected_cell_key = state.selected_date->time_since_epoch().count();
  if (m_key_focused && m_key_chip_cell) node.selected_cell_key = chip_cell_key(*m_key_chip_cell);
  return node;
}

std::vector<AccessibleCell> VantrelCalendar::accessible_cells() {
  std::vector<AccessibleCell> out;
  if (!m_painted) return out;
  const std::optional<std::size_t> on_chip = m_key_focused ? key_chip() : std::nullopt;
  const auto& [local, v] = *m_painted;
  const Rect grid = header_and_grid(local, v).second;
  std::uint32_t row = 0;
  std::optional<Day> row_week;
  for (const DayCellRect& cell : range_cell_rects(state, grid, v)) {
    const Rect bounds{cell.cx, cell.cy, cell.width, cell.height};
    // Rows laid out beyond the grid's edges are not shown.
    if (bounds.max_y() <= grid.min_y() || bounds.min_y() >= grid.max_y() || bounds.width <= 0) continue;
    const Day week = week_start(cell.date, state.first_weekday);
    if (row_week && *row_week != week) ++row;
    row_week = week;
    const std::chrono::year_month_day date{cell.date};
    std::vector<day_source::DayItem> items;
    if (state.calendar) items = state.calendar->items(date, date);
    AccessibleCell out_cell{.bounds = bounds,
                            .row = row,
                            .column = (weekday_from_monday(cell.date) + 7 - state.first_weekday % 7) % 7,
                            .selected = state.selected_date == cell.date && !on_chip,
                            .key = cell.date.time_since_epoch().count()};
    out_cell.name = m_name_day ? m_name_day(cell.date, items) : format_ymd(date);
    out.push_back(std::move(out_cell));
  }
  if (!m_key_focused) return out;
  const auto day = std::find_if(out.begin(), out.end(), [&](const AccessibleCell& c) {
    return state.selected_date && c.key == state.selected_date->time_since_epoch().count();
  });
  if (day == out.end()) return out;
  const std::uint32_t row_of_day = day->row, column_of_day = day->column;
  const auto stops = chip_stops();
  for (std::size_t i = 0; i < stops.size(); ++i) {
    out.push_back({.role = AccessibleRole::PushButton,
                   .name = stops[i].name,
                   .bounds = stops[i].box,
                   .row = row_of_day,
                   .column = column_of_day,
                   .selected = on_chip == i,
                   .key = chip_cell_key(i)});
  }
  return out;
}

bool VantrelCalendar::activate_accessible_cell(std::size_t index) {
  if (!m_painted) return false;
  const auto cells = accessible_cells();
  if (index >= cells.size()) return false;
  if (cells[index].role == AccessibleRole::PushButton) {
    const auto stops = chip_stops();
    const auto chip = static_cast<std::size_t>(cells[index].key - chip_cell_key(0));
    if (chip >= stops.size()) return false;
    m_key_chip = KeyChip{*state.selected_date, stops[chip].key};
    m_key_chip_cell = chip;
    open_event(stops[chip].key);
    return true;
  }
  return select_day(Day{std::chrono::days{cells[index].key}}, m_painted->first, m_painted->second);
}

}  // namespace qim::vantrel_widgets::vantrel_calendar
