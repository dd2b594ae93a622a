/*
 * Ties a grid's notion of today and its repaint schedule to the source's clock. A deadline query
 * keeps the coming minute boundary in state.next_tick, and a query while the grid does not show
 * today drops it, so a later return to today starts from a fresh boundary.
 */
#include "vantrel_widgets/vantrelCalendar/time_grid_state/time_grid_clock.h"

#include <chrono>

namespace qim::vantrel_widgets::vantrel_calendar {

Date time_grid_today(const TimeGridState& state) {
  if (state.grid.store) return state.grid.store->today();
  return Date{std::chrono::floor<std::chrono::days>(std::chrono::system_clock::now())};
}

bool take_today_request(CalendarViewHandle& view) {
  auto locked = view.lock();
  return std::exchange(locked->jump_to_today, false);
}

Instant next_minute_boundary(const calendar_time::CalendarClock& clock) {
  using namespace std::chrono;
  const auto now_utc = clock.utc_now().time_since_epoch();
  nanoseconds wait = minutes{1};
  // At 12:00:45 the remainder is 45 s and the wait 15 s; exactly on a minute the wait is a full 60
  // s. Before the epoch the remainder would be negative and the wait too long, hence the
  // one-minute default.
  if (now_utc >= nanoseconds::zero()) wait = minutes{1} - now_utc % minutes{1};
  return clock.monotonic_now() + wait;
}

std::optional<Instant> time_grid_next_deadline(const TimeGridState& state) {
  return time_grid_next_deadline(state, state.date() == time_grid_today(state));
}

std::optional<Instant> time_grid_next_deadline(const TimeGridState& state, bool shows_today) {
  if (!shows_today) {
    state.next_tick.reset();
    return std::nullopt;
  }
  const auto& clock = state.clock();
  if (!state.next_tick) return state.next_tick = next_minute_boundary(clock);
  const Instant now = clock.monotonic_now();
  if (*state.next_tick > now) return state.next_tick;
  // Stored before returning now, so the next query waits for the coming minute instead of asking
  // for another immediate repaint.
  state.next_tick = next_minute_boundary(clock);
  return now;
}

}  // namespace qim::vantrel_widgets::vantrel_calendar
