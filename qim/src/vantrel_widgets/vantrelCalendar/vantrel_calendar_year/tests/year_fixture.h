#pragma once
// A year view over a small day source in Europe/Paris with a hand-moved clock at
// noon on 15 June 2026, in a 4096 × 2048 window at scale 1.

#include <chrono>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "vantrel_widgets/vantrelCalendar/time_grid/tests/test_day_source.h"
#include "vantrel_widgets/vantrelCalendar/vantrel_calendar/tests/manual_clock.h"
#include "vantrel_widgets/vantrelCalendar/vantrel_calendar_year/vantrel_calendar_year.h"

namespace qim::vantrel_widgets::vantrel_calendar_year::testing {

inline constexpr LayoutContext kViewport{4096.0f, 2048.0f, 1.0f};

/// A widget `px` logical pixels wide and 1000 high.
inline Rect widget_rect(float px_wide, float px_high = 1000.0f) {
  return Rect{0.0f, 0.0f, px_wide * 2.0f / kViewport.width, px_high * 2.0f / kViewport.height};
}

struct YearFixture {
  std::shared_ptr<vantrel_calendar::testing::ManualClock> clock =
      std::make_shared<vantrel_calendar::testing::ManualClock>();
  day_source::test::TestDaySource store{clock};
  std::map<std::string, std::vector<day_source::DayCount>> counted;

  YearFixture() {
    store.set_time_zone("Europe/Paris");
    clock->utc = calendar_time::UtcTime{std::chrono::milliseconds{day_source::test::utc_ms(2026, 6, 15, 12)}};
    store.set_calendars({day_source::test::calendar("a", "#ff0000"), day_source::test::calendar("b", "#0000ff"),
                             day_source::test::calendar("dark", "#000000"),
                             day_source::test::calendar("hidden", "#00ff00")});
    store.set_calendar_visible("hidden", false);
  }

  /// The service's counts of `calendar`'s days from `first`, one per count;
  /// replaces what was counted for it before.
  void density(const std::string& calendar, calendar_time::Date first, const std::vector<int>& counts) {
    auto& held = counted[calendar];
    held.clear();
    for (std::size_t i = 0; i < counts.size(); ++i) {
      if (counts[i] == 0) continue;
      held.push_back({calendar, calendar_time::Date{std::chrono::sys_days{first} + std::chrono::days{static_cast<int>(i)}},
                      static_cast<std::uint32_t>(counts[i])});
    }
    std::vector<day_source::DayCount> all;
    for (const auto& [id, days] : counted) all.insert(all.end(), days.begin(), days.end());
    store.set_year_day_counts(std::move(all));
  }

  VantrelCalendarYear view(DensityUse density = DensityUse::On) {
    VantrelCalendarYear::Options o;
    o.store = store.shared();
    o.density = density;
    o.view = vantrel_calendar::CalendarViewHandle(clock);
    o.clock = clock;
    return VantrelCalendarYear(std::move(o));
  }
};

}  // namespace qim::vantrel_widgets::vantrel_calendar_year::testing
