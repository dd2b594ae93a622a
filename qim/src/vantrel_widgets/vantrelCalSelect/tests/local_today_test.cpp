/*
 * Checks that local_today gives the first day of the current month as seen in the source's display
 * zone, using a clock held at a moment when the zones disagree about the month.
 */
#include <gtest/gtest.h>

#include <memory>

#include "vantrel_widgets/vantrelCalSelect/vantrel_cal_select.h"
#include "vantrel_widgets/vantrelCalendar/time_grid/tests/test_day_source.h"

namespace qim::vantrel_widgets::vantrel_cal_select {
namespace {

using namespace std::chrono;
using calendar_time::CalendarClock;

using day_source::test::TestDaySource;
using calendar_time::UtcTime;

// Returns the same moment on every call, so only set_time_zone can change the answer between the
// checks.
class FixedClock : public CalendarClock {
 public:
  explicit FixedClock(UtcTime now) : m_now(now) {}
  UtcTime utc_now() const override { return m_now; }

 private:
  UtcTime m_now;
};

TEST(LocalToday, TurnsToTheMonthOfTodayInTheDisplayZone) {
  // 23:30 UTC on 31 January is already 1 February in Berlin.
  const UtcTime now = sys_days{2026y / January / 31} + 23h + 30min;
  TestDaySource store{std::make_shared<FixedClock>(now)};
  EXPECT_EQ(local_today(store), 2026y / January / 1) << "UTC without a display zone";
  store.set_time_zone("Europe/Berlin");
  EXPECT_EQ(local_today(store), 2026y / February / 1);
  // New York is five hours behind UTC here, so it is still 18:30 on 31 January.
  store.set_time_zone("America/New_York");
  EXPECT_EQ(local_today(store), 2026y / January / 1);
}

}  // namespace
}  // namespace qim::vantrel_widgets::vantrel_cal_select
