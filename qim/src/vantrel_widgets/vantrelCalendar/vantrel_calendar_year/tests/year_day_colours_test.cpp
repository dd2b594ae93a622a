#include <gtest/gtest.h>

#include "vantrel_theme/theme.h"
#include "vantrel_widgets/vantrelCalendar/vantrel_calendar_year/tests/year_fixture.h"
#include "vantrel_widgets/vantrelCalendar/vantrel_calendar_db/store_day_source.h"

namespace qim::vantrel_widgets::vantrel_calendar_year {
namespace {

using vantrel_calendar_db::RowKind;

using db::test::ymd;
using testing::YearFixture;

// The store read as the year view reads it.
YearDayColours build_year_day_colours(const db::CalendarHandle& store, DensityUse density, int year,
                                      const vantrel_calendar::MonthColourSet& style) {
  return vantrel_calendar_year::build_year_day_colours(db::StoreDaySource(store), density, year, style);
}

vantrel_calendar::MonthColourSet style() {
  auto s = vantrel_calendar::month_colours_from_theme(vantrel_theme::theme());
  s.spare_factor = 0.3f;  // fade
  return s;
}

TEST(YearDayColours, DensityCountsBecomeOneSwatchPerCalendarDayUnderTheCurrentZoneAndAccess) {
  struct Case {
    const char* name;
    std::string calendar, zone, role;
    std::vector<int> counts;  // from 3 March 2026
    std::size_t swatches_on_3_march;
  } cases[] = {
      {"counted", "a", "Europe/Paris", "owner", {3}, 1},
      {"another zone", "a", "UTC", "owner", {3}, 0},
      {"another access", "a", "Europe/Paris", "reader", {3}, 0},
      {"hidden calendar", "hidden", "Europe/Paris", "owner", {3}, 0},
      {"pending day", "a", "Europe/Paris", "owner", {-1}, 0},
      {"idle day", "a", "Europe/Paris", "owner", {0}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    YearFixture f;
    f.density(c.calendar, ymd(2026, 3, 3), c.counts, c.zone, c.role);
    const YearDayColours map = build_year_day_colours(f.store, DensityUse::On, 2026, style());
    const auto it = map.find(ymd(2026, 3, 3));
    EXPECT_EQ(it == map.end() ? 0 : it->second.size(), c.swatches_on_3_march);
  }
}

TEST(YearDayColours, BusierDaysAreMoreOpaqueAndExternalEventsFollowTheDensity) {
  YearFixture f;
  f.store.put_event_row(
      db::test::timed_event("external:g1", "b", db::test::utc_ms(2026, 3, 3, 9), db::test::utc_ms(2026, 3, 3, 10)),
      RowKind::Staged);
  f.store.put_event_row(
      db::test::timed_event("plain-1", "a", db::test::utc_ms(2026, 3, 3, 9), db::test::utc_ms(2026, 3, 3, 10)),
      RowKind::Staged);
  // Upserts mark density cells pending, so the cells come after the rows.
  f.density("b", ymd(2026, 3, 3), {1});
  f.density("a", ymd(2026, 3, 3), {3});
  const YearDayColours map = build_year_day_colours(f.store, DensityUse::On, 2026, style());
  const auto& day = map.at(ymd(2026, 3, 3));
  ASSERT_EQ(day.size(), 3u) << "the plain event is counted by the density alone";
  EXPECT_NEAR(day[0].alpha, 0.657f, 1e-5) << "calendar a first, busy 3";
  EXPECT_EQ(day[0].r, 1.0f);
  EXPECT_NEAR(day[1].alpha, 0.3f, 1e-6) << "calendar b";
  EXPECT_EQ(day[1].b, 1.0f);
  EXPECT_NEAR(day[2].alpha, 0.3f, 1e-6) << "the external event after the density";
}

TEST(YearDayColours, DensityCellsAreCutToTheYear) {
  YearFixture f;
  f.density("a", ymd(2025, 12, 30), {1, 1, 1, 1});  // 30 Dec 2025 .. 2 Jan 2026
  const YearDayColours y2025 = build_year_day_colours(f.store, DensityUse::On, 2025, style());
  const YearDayColours y2026 = build_year_day_colours(f.store, DensityUse::On, 2026, style());
  EXPECT_EQ(y2025.size(), 2u);
  EXPECT_TRUE(y2025.contains(ymd(2025, 12, 31)));
  EXPECT_EQ(y2026.size(), 2u);
  EXPECT_TRUE(y2026.contains(ymd(2026, 1, 2)));
}

TEST(YearDayColours, WithoutDensityEveryEventTintsEachDayItCovers) {
  YearFixture f;
  f.store.put_event_row(db::test::day_event("h1", "a", "2025-12-30", "2026-01-03"), RowKind::Staged);
  f.store.put_event_row(
      db::test::timed_event("m1", "a", db::test::utc_ms(2026, 3, 3, 9), db::test::utc_ms(2026, 3, 3, 10)),
      RowKind::Staged);
  const YearDayColours y2025 = build_year_day_colours(f.store, DensityUse::Off, 2025, style());
  const YearDayColours y2026 = build_year_day_colours(f.store, DensityUse::Off, 2026, style());
  EXPECT_EQ(y2025.size(), 2u) << "30 and 31 December";
  EXPECT_EQ(y2026.size(), 3u) << "1 and 2 January, 3 March";
  EXPECT_EQ(y2026.at(ymd(2026, 3, 3)), (std::vector<DaySwatch>{{1.0f, 0.0f, 0.0f, 0.3f}}));
}

// Before the service's counts arrive (a start without the services shows the
// saved copy's rows), the rows tint their days; once counts are held, the
// counts alone do.
TEST(YearDayColours, UntilTheServicesCountsArriveTheHeldRowsTintTheirDays) {
  YearFixture f;
  f.store.put_event_row(
      db::test::timed_event("m1", "a", db::test::utc_ms(2026, 3, 3, 9), db::test::utc_ms(2026, 3, 3, 10)),
      RowKind::Staged);
  const YearDayColours before = build_year_day_colours(f.store, DensityUse::On, 2026, style());
  EXPECT_EQ(before.size(), 1u);
  EXPECT_TRUE(before.contains(ymd(2026, 3, 3)));

  f.density("a", ymd(2026, 5, 5), {0, 2});
  const YearDayColours counted = build_year_day_colours(f.store, DensityUse::On, 2026, style());
  EXPECT_EQ(counted.size(), 1u);
  EXPECT_TRUE(counted.contains(ymd(2026, 5, 6)));
}

}  // namespace
}  // namespace qim::vantrel_widgets::vantrel_calendar_year
