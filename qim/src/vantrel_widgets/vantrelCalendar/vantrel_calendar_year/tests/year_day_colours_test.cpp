/*
 * Checks which days of a year get colour swatches and how strong these are, from event rows,
 * density counts or both. Each test fills its own fixture store, builds the map for a year and
 * looks days up by date. Counts start at the date given to density and fill one day per number.
 * Where counts are held and density is on, they stand in for plain rows but not for external ones.
 */
#include <gtest/gtest.h>

#include "vantrel_theme/theme.h"
#include "vantrel_widgets/vantrelCalendar/vantrel_calendar_year/tests/year_fixture.h"

namespace qim::vantrel_widgets::vantrel_calendar_year {
namespace {

using day_source::test::ymd;
using testing::YearFixture;

vantrel_calendar::MonthColourSet style() {
  auto s = vantrel_calendar::month_colours_from_theme(vantrel_theme::theme());
  s.spare_factor = 0.3f;  // fade
  return s;
}

TEST(YearDayColours, BusierDaysAreMoreOpaqueAndExternalEventsFollowTheDensity) {
  YearFixture f;
  f.store.put(day_source::test::timed_event("external:g1", "b", day_source::test::utc_ms(2026, 3, 3, 9), day_source::test::utc_ms(2026, 3, 3, 10)));
  f.store.put(day_source::test::timed_event("plain-1", "a", day_source::test::utc_ms(2026, 3, 3, 9), day_source::test::utc_ms(2026, 3, 3, 10)));
  // Upserts mark density cells pending, so the cells come after the rows.
  f.density("b", ymd(2026, 3, 3), {1});
  f.density("a", ymd(2026, 3, 3), {3});
  const YearDayColours map = build_year_day_colours(f.store, DensityUse::On, 2026, style());
  const auto& day = map.at(ymd(2026, 3, 3));
  ASSERT_EQ(day.size(), 3u) << "the plain event is counted by the density alone";
  // Three layers of 0.3 leave 0.7 * 0.7 * 0.7 = 0.343 showing through, hence 0.657. Calendar a
  // comes first although its counts were stored last.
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
  // The four counts split at New Year, two to each map.
  EXPECT_EQ(y2025.size(), 2u);
  EXPECT_TRUE(y2025.contains(ymd(2025, 12, 31)));
  EXPECT_EQ(y2026.size(), 2u);
  EXPECT_TRUE(y2026.contains(ymd(2026, 1, 2)));
}

TEST(YearDayColours, WithoutDensityEveryEventTintsEachDayItCovers) {
  YearFixture f;
  // The end date is exclusive: four days are tinted and 3 January is not.
  f.store.put(day_source::test::day_event("h1", "a", "2025-12-30", "2026-01-03"));
  f.store.put(day_source::test::timed_event("m1", "a", day_source::test::utc_ms(2026, 3, 3, 9), day_source::test::utc_ms(2026, 3, 3, 10)));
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
  f.store.put(day_source::test::timed_event("m1", "a", day_source::test::utc_ms(2026, 3, 3, 9), day_source::test::utc_ms(2026, 3, 3, 10)));
  const YearDayColours before = build_year_day_colours(f.store, DensityUse::On, 2026, style());
  EXPECT_EQ(before.size(), 1u);
  EXPECT_TRUE(before.contains(ymd(2026, 3, 3)));

  // The 0 on 5 May leaves no entry, so only 6 May is in the map. The row on 3 March no longer
  // tints its day, even though the counts are for other days.
  f.density("a", ymd(2026, 5, 5), {0, 2});
  const YearDayColours counted = build_year_day_colours(f.store, DensityUse::On, 2026, style());
  EXPECT_EQ(counted.size(), 1u);
  EXPECT_TRUE(counted.contains(ymd(2026, 5, 6)));
}

}  // namespace
}  // namespace qim::vantrel_widgets::vantrel_calendar_year
