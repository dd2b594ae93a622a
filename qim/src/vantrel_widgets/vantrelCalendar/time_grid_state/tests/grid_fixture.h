#pragma once
// A time-grid state over a small store in Europe/Paris with a hand-moved clock.

#include <chrono>
#include <memory>

#include "vantrel_widgets/vantrelCalendar/tests/test_rows.h"
#include "vantrel_widgets/vantrelCalendar/time_grid_state/time_grid_state.h"
#include "vantrel_widgets/vantrelCalendar/vantrel_calendar/tests/manual_clock.h"
#include "vantrel_widgets/vantrelCalendar/vantrel_calendar_db/store_day_source.h"

namespace qim::vantrel_widgets::vantrel_calendar::testing {

using vantrel_calendar_db::RowKind;

struct GridFixture {
  std::shared_ptr<ManualClock> clock = std::make_shared<ManualClock>();
  vantrel_calendar_db::CalendarHandle store = vantrel_calendar_db::CalendarHandle::create(clock);
  TimeGridState state;

  explicit GridFixture(std::uint64_t kind = kDayScrollKind, const char* zone = "Europe/Paris") : state(kind) {
    store.set_time_zone(zone);
    store.set_calendar_rows({vantrel_calendar_db::test::calendar("c1", "owner", "#ff0000"),
                             vantrel_calendar_db::test::calendar("plain", "owner", ""),
                             vantrel_calendar_db::test::calendar("shared", "reader")});
    state.grid.store = vantrel_calendar_db::day_source_of(store);
  }
  /// Sets the wall clock to a local time of the store's zone.
  void set_local_time(int y, unsigned m, unsigned d, int h, int mi, int s = 0) {
    const auto ms = vantrel_calendar_db::test::local_ms(vantrel_calendar_db::zone_name(store.time_zone()).c_str(), y,
                                                        m, d, h, mi);
    clock->utc = vantrel_calendar_db::UtcTime{std::chrono::milliseconds{ms} + std::chrono::seconds{s}};
  }
  void add(vantrel_calendar_db::EventRow row) { store.put_event_row(std::move(row), RowKind::Staged); }
  /// UTC ms of a local time of the store's zone.
  std::int64_t at(int y, unsigned m, unsigned d, int h, int mi = 0) const {
    return vantrel_calendar_db::test::local_ms(vantrel_calendar_db::zone_name(store.time_zone()).c_str(), y, m, d, h,
                                               mi);
  }
  void add_timed(std::string id, int y, unsigned m, unsigned d, int h0, int m0, int h1, int m1,
                 std::string title = "Meeting", std::string calendar = "c1") {
    add(vantrel_calendar_db::test::timed_event(std::move(id), std::move(calendar), at(y, m, d, h0, m0),
                                               at(y, m, d, h1, m1), std::move(title)));
  }
};

}  // namespace qim::vantrel_widgets::vantrel_calendar::testing
