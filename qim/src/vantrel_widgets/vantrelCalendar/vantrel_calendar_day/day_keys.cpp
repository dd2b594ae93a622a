// The day view from the keys and as a screen reader reads it: the header's
// buttons and the day's events, in the order the keys go along them.

#include <algorithm>

#include "calendar_time/local_dates.h"
#include "vantrel_widgets/painting/painters.h"
#include "vantrel_widgets/vantrelCalendar/time_grid_state/time_grid_buttons.h"
#include "vantrel_widgets/vantrelCalendar/time_grid_state/time_grid_geometry.h"
#include "vantrel_widgets/vantrelCalendar/vantrel_calendar_day/vantrel_calendar_day.h"

namespace qim::vantrel_widgets::vantrel_calendar_day {

using namespace vantrel_calendar;

// The order, all-day events and then timed ones, defines the index that m_key_event,
// day_event_boxes and the accessible cells' keys share. Changing it here means changing it in
// day_event_boxes too.
std::vector<std::pair<EventKey, std::string>> VantrelCalendarDay::day_events() {
  const TimeGridItems items = build_time_grid_items(state, state.date(), time_grid_style(state));
  std::vector<std::pair<EventKey, std::string>> out;
  for (const AllDayItem& item : items.all_day) out.emplace_back(item.key, item.title);
  for (const TimedItem& item : items.timed) out.emplace_back(item.key, item.label);
  return out;
}

// Gives one entry per event in the order of day_events, empty where the event has no box, so
// indices stay aligned. Before the first paint there is no geometry and the list itself is empty.
std::vector<std::optional<Rect>> VantrelCalendarDay::day_event_boxes() {
  std::vector<std::optional<Rect>> out;
  if (!m_painted) return out;
  const auto& [local, v] = *m_painted;
  const TimeGridItems items = build_time_grid_items(state, state.date(), time_grid_style(state));
  const TimeGridGeometry g =
      time_grid_geometry(local, v, items.all_day.size(), state.grid.scroll_hours, state.metrics.text_scale);
  for (std::size_t i = 0; i < items.all_day.size(); ++i) {
    // All-day events beyond the band's rows keep an empty slot; dropping them would shift every
    // timed event after them.
    out.push_back(g.band && i < kAllDayRows ? std::optional<Rect>(g.band_row(i, v)) : std::nullopt);
  }
  const std::vector<EventLane> lanes = assign_event_lanes(items.timed);
  for (std::size_t i = 0; i < items.timed.size(); ++i) {
    out.push_back(timed_box_rect(g, items.timed[i], lanes[i], v, state.metrics.line_min));
  }
  return out;
}

// True only when the focus really changed.
bool VantrelCalendarDay::set_focused(bool focused) { return std::exchange(m_focused, focused) != focused; }

bool VantrelCalendarDay::step_day(int days) {
  // A step off the representable dates changes nothing but is still taken.
  if (const auto next = calendar_time::add_days(state.date(), days)) show_date(*next);
  // The index belongs to the list of the day being left, so it must not carry over to another day.
  m_key_event.reset();
  return true;
}

bool VantrelCalendarDay::key_action(KeyAction action) {
  switch (action) {
    case KeyAction::Left: return step_day(-1);
    case KeyAction::Right: return step_day(1);
    case KeyAction::Up:
    case KeyAction::Down: {
      const std::size_t n = day_events().size();
      if (n == 0) return false;
      const bool down = action == KeyAction::Down;
      // With nothing chosen, or an index left beyond a list that has since shrunk, Down starts at
      // the first event and Up at the last.
      if (!m_key_event || *m_key_event >= n) {
        m_key_event = down ? 0 : n - 1;
        return true;
      }
      // At either end the arrow is left to the page.
      if (down ? *m_key_event + 1 >= n : *m_key_event == 0) return false;
      m_key_event = down ? *m_key_event + 1 : *m_key_event - 1;
      return true;
    }
    case KeyAction::Enter:
    case KeyAction::Space: {
      const auto events = day_events();
      if (!m_key_event || *m_key_event >= events.size() || !state.on_event) return false;
      state.on_event(events[*m_key_event].first);
      return true;
    }
    default: return false;
  }
}

void VantrelCalendarDay::paint_key_focus(DisplayList& out) {
  if (!m_focused || !m_key_event) return;
  const auto boxes = day_event_boxes();
  // Also guards the use of m_painted below: before a paint the boxes are empty, so no index gets
  // past this check.
  if (*m_key_event >= boxes.size() || !boxes[*m_key_event]) return;
  paint_surface_border(out, *boxes[*m_key_event], m_painted->second, control_focus_ring());
}

std::vector<AccessibleCell> VantrelCalendarDay::accessible_cells() {
  std::vector<AccessibleCell> out;
  if (!m_painted) return out;
  const auto& [local, v] = *m_painted;
  const TimeGridButtonRects buttons = time_grid_button_rects(state, local, v);
  // The two buttons must stay cells 0 and 1, since activate_accessible_cell steps the day by those
  // indices.
  out.push_back({.role = AccessibleRole::PushButton, .name = state.prev_button.accessible().name, .bounds = buttons.prev});
  out.push_back({.role = AccessibleRole::PushButton, .name = state.next_button.accessible().name, .bounds = buttons.next,
                 .row = 0, .column = 1});
  const auto events = day_events();
  const auto boxes = day_event_boxes();
  for (std::size_t i = 0; i < events.size() && i < boxes.size(); ++i) {
    if (!boxes[i]) continue;  // scrolled out of the hours shown
    // The key carries the event's index because skipped events make cell positions differ from it.
    // If the first of three events has no box, cell 2 holds key 1, the second event, in row 2.
    out.push_back({.role = AccessibleRole::ListItem,
                   .name = events[i].second,
                   .bounds = *boxes[i],
                   .row = static_cast<std::uint32_t>(i + 1),
                   .selected = m_key_event == i,
                   .key = static_cast<std::int64_t>(i)});
  }
  return out;
}

bool VantrelCalendarDay::activate_accessible_cell(std::size_t index) {
  // The buttons are handled before the cells are built, so they work even before the first paint.
  if (index == 0) return step_day(-1);
  if (index == 1) return step_day(1);
  const auto cells = accessible_cells();
  if (index >= cells.size() || !state.on_event) return false;
  const auto events = day_events();
  const auto at = static_cast<std::size_t>(cells[index].key);
  // The events are built afresh after the cells, so the key is checked against the new list.
  if (at >= events.size()) return false;
  // Moves the key position to the activated event, so later arrow keys carry on from there.
  m_key_event = at;
  state.on_event(events[at].first);
  return true;
}

}  // namespace qim::vantrel_widgets::vantrel_calendar_day
