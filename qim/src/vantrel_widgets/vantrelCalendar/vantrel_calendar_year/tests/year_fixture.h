#pragma once
// A year view over a small store in Europe/Paris with a hand-moved clock at
// noon on 15 June 2026, in a 4096 × 2048 window at scale 1.

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "vantrel_widgets/vantrelCalendar/tests/test_rows.h"
#include "vantrel_widgets/vantrelCalendar/vantrel_calendar/tests/manual_clock.h"
#include "vantrel_widgets/vantrelCalendar/vantrel_calendar_year/vantrel_calendar_year.h"
#include "vantrel_widgets/vantrelCalendar/vantrel_calendar_db/store_day_source.h"

namespace qim::vantrel_widgets::vantrel_calendar_year {
namespace db = vantrel_calendar_db;
}

namespace qim::vantrel_widgets::vantrel_calendar_year::testing {

inline constexpr LayoutContext kViewport{4096.0f, 2048.0f, 1.0f};

/// A widget `px` logical pixels wide and 1000 high.
inline Rect widget_rect(float px_wide, float px_high = 1000.0f) {
  return Rect{0.0f, 0.0f, px_wide * 2.0f / kViewport.width, px_high * 2.0f / kViewport.height};
}

struct YearFixture {
  std::shared_ptr<vantrel_calendar::testing::ManualClock> clock =
      std::make_shared<vantrel_calendar::testing::ManualClock>();
  db::CalendarHandle store = db::CalendarHandle::create(clock);

  YearFixture() {
    store.set_time_zone("Europe/Paris");
    clock->utc = db::UtcTime{std::chrono::milliseconds{db::test::utc_ms(2026, 6, 15, 12)}};
    store.set_calendar_rows({db::test::calendar("a", "owner", "#ff0000"), db::test::calendar("b", "owner", "#0000ff"),
                             db::test::calendar("dark", "owner", "#000000"),
                             db::test::calendar("hidden", "owner", "#00ff00")});
    store.set_calendar_visible("hidden", db::CalendarVisibility::Hidden);
  }

  /// Density cells of `calendar` from `first`, one per count (a negative count is a pending day).
  void density(const std::string& calendar, db::Date first, const std::vector<int>& counts,
               std::string zone = "Europe/Paris", std::string role = "owner") {
    density_state::DensityEntry e;
    e.calendar_id = calendar;
    e.zone_name = std::move(zone);
    e.role = std::move(role);
    e.start = first;
    e.end = db::Date{std::chrono::sys_days{first} + std::chrono::days{counts.size()}};
    for (int c : counts)
      e.days.push_back(density_state::DensityDay{{}, static_cast<std::uint32_t>(c < 0 ? 1 : c), false, c < 0});
    auto locked = store.lock();
    locked.state().density_entries[calendar] = std::move(e);
    locked.state().advance_revision();
  }

  VantrelCalendarYear view(DensityUse density = DensityUse::On) {
    VantrelCalendarYear::Options o;
    o.store = vantrel_calendar_db::day_source_of(store);
    o.density = density;
    o.view = vantrel_calendar::CalendarViewHandle(clock);
    o.clock = clock;
    return VantrelCalendarYear(std::move(o));
  }
};

}  // namespace qim::vantrel_widgets::vantrel_calendar_year::testing
