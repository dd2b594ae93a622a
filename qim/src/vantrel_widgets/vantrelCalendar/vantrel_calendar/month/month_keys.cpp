// The month view from the keyboard: the selected day moves as a tap would
// move it, Enter shows its events, "n" adds one on it, and a ring in the
// theme's text colour marks it while the view has the focus. On a chip the
// keys reached (chip_stops.cpp), Enter opens its event and the focus ring
// marks the chip instead.

#include <chrono>

#include "vantrel_icon/linear_colour.h"
#include "vantrel_theme/theme.h"
#include "vantrel_widgets/painting/painters.h"
#include "vantrel_widgets/vantrelCalendar/vantrel_calendar/month/geometry.h"
#include "vantrel_widgets/vantrelCalendar/vantrel_calendar/month/mod.h"

namespace qim::vantrel_widgets::vantrel_calendar {
namespace {

/// The same day of the month `months` away, the month's last day where it is shorter.
Day months_on(Day day, int months) {
  const std::chrono::year_month_day ymd{day};
  const std::chrono::year_month target = std::chrono::year_month{ymd.year(), ymd.month()} + std::chrono::months{months};
  const std::chrono::day last = std::chrono::year_month_day_last{target.year(), std::chrono::month_day_last{target.month()}}.day();
  return Day{target / std::min(ymd.day(), last)};
}

std::optional<Day> moved(Day from, KeyAction action) {
  using std::chrono::days;
  switch (action) {
    case KeyAction::Left: return from - days{1};
    case KeyAction::Right: return from + days{1};
    case KeyAction::Up: return from - days{7};
    case KeyAction::Down: return from + days{7};
    case KeyAction::PageUp: return months_on(from, -1);
    case KeyAction::PageDown: return months_on(from, 1);
    default: return std::nullopt;
  }
}

}  // namespace

bool VantrelCalendar::move_selection(KeyAction action) {
  const Day from = state.selected_date.value_or(today());
  const std::optional<Day> to = moved(from, action);
  if (!to) return false;
  if (m_painted) {
    select_day(*to, m_painted->first, m_painted->second);
  } else {
    state.selected_date = to;
  }
  // Beyond the rows shown (a plain view, or a page away) the view brings
  // the day's month in, as a jump to a date does. The rows kept ready above
  // and below the grid are not shown.
  if (!shows_day(*to)) state.view_handle.request_show_date(*to);
  return true;
}

bool VantrelCalendar::shows_day(Day day) {
  if (!m_painted) return false;
  const auto& [local, v] = *m_painted;
  const Rect grid = header_and_grid(local, v).second;
  for (const DayCellRect& cell : range_cell_rects(state, grid, v)) {
    if (cell.date != day) continue;
    // Its row lies wholly within the grid.
    return cell.cy + cell.height * 0.5f <= grid.max_y() + 1e-4f && cell.cy - cell.height * 0.5f >= grid.min_y() - 1e-4f;
  }
  return false;
}

bool VantrelCalendar::key_action(KeyAction action) {
  if (action == KeyAction::Enter || action == KeyAction::Space) {
    if (const auto chip = key_chip()) {
      open_event(chip_stops()[*chip].key);
      return true;
    }
    if (!state.selected_date) state.selected_date = today();
    state.view_handle.open_day(*state.selected_date);
    return true;
  }
  if (!move_selection(action)) return false;
  // The keys act on the day they moved to.
  m_key_chip.reset();
  m_key_chip_cell.reset();
  return true;
}

bool VantrelCalendar::text_input(std::string_view text) {
  if ((text != "n" && text != "N") || !m_on_add_key) return false;
  if (!state.selected_date) state.selected_date = today();
  m_on_add_key();
  return true;
}

void VantrelCalendar::paint_key_focus(DisplayList& out, const Rect& local, const std::vector<DayCellRect>& cells,
                                      const LayoutContext& v) {
  m_painted = std::pair{local, v};
  m_key_chip_cell = key_chip();
  if (!m_key_focused || !state.selected_date) return;
  // A list's own shapes lie beneath its nested lists: the ring goes in a
  // list of its own over the grid's rows, around the widget's centre.
  DisplayList ring;
  if (const auto chip = m_key_chip_cell) {
    // Just outside the chip, in the gap between lanes, clear of its label.
    const Rect box = chip_stops()[*chip].box.moved(-local.x, -local.y);
    const Rect around{box.x, box.y, box.width + v.px_to_units_x(4.0f), box.height + v.px_to_units_y(4.0f)};
    paint_surface_border(ring, around, v, control_focus_ring());
  } else {
    for (const DayCellRect& cell : cells) {
      if (cell.date != *state.selected_date) continue;
      const float inset_x = v.px_to_units_x(2.0f), inset_y = v.px_to_units_y(2.0f);
      const Rect around{cell.cx - local.x, cell.cy - local.y, std::max(cell.width - inset_x, 0.0f),
                        std::max(cell.height - inset_y, 0.0f)};
      paint_surface_border(
          ring, around, v,
          WidgetDecoration::uniform(vantrel_icon::colour_unpack_linear(vantrel_theme::theme().text_colour), 2.0f, 0.0f));
      break;
    }
  }
  if (!ring.draws_nothing()) push_nested(out, std::move(ring), local);
}

}  // namespace qim::vantrel_widgets::vantrel_calendar
