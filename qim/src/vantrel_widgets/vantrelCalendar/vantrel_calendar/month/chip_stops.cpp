// The selected day's event chips as stops of the keys: Tab goes from the
// day along its chips, Shift+Tab back to the day, and only then does the
// focus leave the grid. A stop is a chip the grid shows whole: those left
// to a "+N more" count, or in rows scrolled out of the grid, take no focus.

#include <algorithm>

#include "vantrel_widgets/vantrelCalendar/vantrel_calendar/month/geometry.h"
#include "vantrel_widgets/vantrelCalendar/vantrel_calendar/month/mod.h"
#include "vantrel_widgets/vantrelCalendar/vantrel_calendar/month/row_chips.h"

namespace qim::vantrel_widgets::vantrel_calendar {

namespace {

constexpr float kEdge = 1e-4f;

bool within(const Rect& inner, const Rect& outer) {
  return inner.width > 0 && inner.height > 0 && inner.min_x() >= outer.min_x() - kEdge &&
         inner.max_x() <= outer.max_x() + kEdge && inner.min_y() >= outer.min_y() - kEdge &&
         inner.max_y() <= outer.max_y() + kEdge;
}

}  // namespace

std::vector<VantrelCalendar::ChipStop> VantrelCalendar::chip_stops() {
  std::vector<ChipStop> out;
  if (!m_painted || !state.calendar || !state.selected_date) return out;
  const auto& [local, v] = *m_painted;
  const Rect grid = header_and_grid(local, v).second;
  const Day day = *state.selected_date;
  const RowPlacement row = row_placement(state, week_index(state.anchor_week, day), grid, v);
  const auto column = static_cast<std::uint64_t>((day - row.week).count());
  const auto layout = week_layout(*week_layout_cache, *state.calendar, row.week, true);
  for (const PlacedChip& chip : row_chips(row, *layout, v).chips) {
    if (chip.seg->first > column || chip.seg->last < column) continue;
    const Rect box = chip.box.moved(row.row.x, row.row.y);
    if (!within(box, grid)) continue;
    out.push_back({chip.seg->key, chip.seg->full_label, box});
  }
  return out;
}

std::optional<std::size_t> VantrelCalendar::key_chip() {
  if (!m_key_chip || state.selected_date != m_key_chip->day) return std::nullopt;
  const auto stops = chip_stops();
  const auto at = std::find_if(stops.begin(), stops.end(), [&](const ChipStop& s) { return s.key == m_key_chip->key; });
  if (at == stops.end()) return std::nullopt;
  return static_cast<std::size_t>(at - stops.begin());
}

bool VantrelCalendar::focus_step_within(bool back) {
  const std::optional<std::size_t> at = key_chip();
  const auto stops = chip_stops();
  if (back) {
    if (!at) return false;
    if (*at == 0) {
      m_key_chip.reset();
      m_key_chip_cell.reset();
    } else {
      m_key_chip = KeyChip{*state.selected_date, stops[*at - 1].key};
      m_key_chip_cell = *at - 1;
    }
    return true;
  }
  const std::size_t next = at ? *at + 1 : 0;
  if (next >= stops.size()) {
    // Past the last chip the focus leaves the grid, which keeps its day.
    m_key_chip.reset();
    m_key_chip_cell.reset();
    return false;
  }
  m_key_chip = KeyChip{*state.selected_date, stops[next].key};
  m_key_chip_cell = next;
  return true;
}

}  // namespace qim::vantrel_widgets::vantrel_calendar
