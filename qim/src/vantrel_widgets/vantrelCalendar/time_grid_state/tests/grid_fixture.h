/*
 * Gives the time-grid tests a grid state whose events and current time they control. The state
 * reads the same store the tests fill, and the store is built on the clock they move. Local times
 * are resolved in the store's zone at the moment of the call, so the zone has to be set before
 * events are added.
 */
#pragma once
// A time-grid state over a small day source in Europe/Paris with a hand-moved clock.

#include <chrono>
#include <memory>

#include "vantrel_widgets/vantrelCalendar/time_grid/tests/test_day_source.h"
#include "vantrel_widgets/vantrelCalendar/time_grid_state/time_grid_state.h"
#include "vantrel_widgets/vantrelCalendar/vantrel_calendar/tests/manual_clock.h"

namespace qim::vantrel_widgets::vantrel_calendar::testing {

struct GridFixture {
  // Declared before the store, which is constructed from it: members are initialised in
  // declaration order.
  std::shared_ptr<ManualClock> clock = std::make_shared<ManualClock>();
  day_source::test::TestDaySource store{clock};
  TimeGridState state;

  explicit GridFixture(std::uint64_t kind = kDayScrollKind, const char* zone = "Europe/Paris") : state(kind) {
    store.set_time_zone(zone);
    store.set_calendars({day_source::test::calendar("c1", "#ff0000"),
                             day_source::test::calendar("plain", ""),
                             day_source::test::calendar("shared")});
    state.grid.store = store.shared();
  }
  /// Sets the wall clock to a local time of the source's zone.
  void set_local_time(int y, unsigned m, unsigned d, int h, int mi, int s = 0) {
    const auto ms = day_source::test::local_ms(calendar_time::zone_name(store.time_zone()).c_str(), y,
                                                        m, d, h, mi);
    // The seconds are not part of the local_ms call, so they are added to the UTC instant
    // afterwards.
    clock->utc = calendar_time::UtcTime{std::chrono::milliseconds{ms} + std::chrono::seconds{s}};
  }
  void add(day_source::test::TestItem row) { store.put(std::move(row)); }
  /// UTC ms of a local time of the source's zone.
  std::int64_t at(int y, unsigned m, unsigned d, int h, int mi = 0) const {
    return day_source::test::local_ms(calendar_time::zone_name(store.time_zone()).c_str(), y, m, d, h,
                                               mi);
  }
  // Start and end share one date, so an event running past midnight has to go through add with its
  // own two instants.
  void add_timed(std::string id, int y, unsigned m, unsigned d, int h0, int m0, int h1, int m1,
                 std::string title = "Meeting", std::string calendar = "c1") {
    add(day_source::test::timed_event(std::move(id), std::move(calendar), at(y, m, d, h0, m0),
                                               at(y, m, d, h1, m1), std::move(title)));
  }
};

}  // namespace qim::vantrel_widgets::vantrel_calendar::testing
