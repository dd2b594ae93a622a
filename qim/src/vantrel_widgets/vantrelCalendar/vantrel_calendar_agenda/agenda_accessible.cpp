// The agenda as assistive technology reads it: a list of the day rows the
// last paint showed, each named by the page's namer from its day and items,
// the selected day selected; a row's action selects its day as a tap does.

#include <chrono>

#include "base/ymd_date.h"
#include "vantrel_widgets/vantrelCalendar/vantrel_calendar_agenda/vantrel_calendar_agenda.h"

namespace qim::vantrel_widgets::vantrel_calendar_agenda {

AccessibleNode VantrelCalendarAgenda::accessible() const {
  AccessibleNode node{.role = AccessibleRole::List};
  // Named by the month of the week it opens on, as its title bands read it.
  const std::chrono::year_month_day month{anchor_week};
  node.name = std::string(m_options.texts.month_names[unsigned(month.month()) - 1]) + " " +
              std::to_string(int(month.year()));
  if (selected_date) node.selected_cell_key = selected_date->time_since_epoch().count();
  return node;
}

std::vector<AccessibleCell> VantrelCalendarAgenda::accessible_cells() {
  std::vector<AccessibleCell> out;
  if (!m_painted) return out;
  const auto& [local, v] = *m_painted;
  for (const DaySpan& row : visible_days(local, v)) {
    const std::chrono::year_month_day date{row.day};
    std::vector<day_source::DayItem> items;
    if (store()) items = store()->items(date, date);
    out.push_back({.role = AccessibleRole::ListItem,
                   .name = m_options.name_day ? m_options.name_day(row.day, items) : format_ymd(date),
                   .bounds = Rect{local.x, row.top - row.height * 0.5f, local.width, row.height},
                   .row = std::uint32_t(out.size()),
                   .selected = selected_date == row.day,
                   .key = row.day.time_since_epoch().count()});
  }
  return out;
}

bool VantrelCalendarAgenda::activate_accessible_cell(std::size_t index) {
  const auto rows = accessible_cells();
  if (index >= rows.size()) return false;
  selected_date = Day{std::chrono::days{rows[index].key}};
  return true;
}

}  // namespace qim::vantrel_widgets::vantrel_calendar_agenda
