/*
 * Checks the agenda's date and event strings in several languages, and the arithmetic of its pixel
 * sizes at the points where clamps take hold. Nothing is painted; each case calls the functions
 * directly.
 */
#include "vantrel_widgets/vantrelCalendar/vantrel_calendar_agenda/agenda_texts.h"

#include <gtest/gtest.h>

#include "vantrel_widgets/vantrelCalendar/time_grid/tests/test_day_source.h"
#include "vantrel_widgets/vantrelCalendar/vantrel_calendar_agenda/agenda_metrics.h"

namespace qim::vantrel_widgets::vantrel_calendar_agenda {
namespace {

using day_source::test::local_ms;
using day_source::test::ymd;

TEST(AgendaTexts, OnlyTheWeeksLastDateCarriesTheYear) {
  const auto& en = calendar_localization::kEnglishCalendarTexts;
  // A week across New Year shows why the year belongs to the last date: 28 December is still in
  // 2026.
  EXPECT_EQ(week_title(en, Day{ymd(2026, 12, 28)}), "28 Dec - 3 Jan 2027");
  EXPECT_EQ(week_title(en, Day{ymd(2026, 1, 5)}), "5 Jan - 11 Jan 2026");
  EXPECT_EQ(day_label(en, Day{ymd(2026, 1, 5)}), "Mon, 5 Jan");
}

TEST(AgendaTexts, DayRowsAreWrittenAsTheLanguageWritesDates) {
  struct Case {
    const char* locale;
    const char* want;  // Monday 5 January 2026
  };
  const Case cases[] = {{"ru", "пн, 5 янв."}, {"de", "Mo., 5. Jan."}, {"tr", "5 Ocak Pzt"}, {"hi", "सोम, 5 जन॰"},
                        {"pl", "pon., 5 sty"},  {"cs", "po 5. 1."},      {"fi", "ma 5. tammik."}, {"bn", "সোম ৫ জানু"},
                        {"pa", "ਸੋਮ, 5 ਜਨ"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.locale);
    // Starts from the English texts and changes just the locale, so the differences in the labels
    // come from the locale's own patterns.
    calendar_localization::CalendarTextSet texts = calendar_localization::kEnglishCalendarTexts;
    texts.locale = c.locale;
    EXPECT_EQ(day_label(texts, Day{ymd(2026, 1, 5)}), c.want);
  }
}

TEST(AgendaTexts, TimedOneDayRowsShowTheirTimesOnce) {
  const calendar_time::ZoneRef paris = calendar_time::find_zone("Europe/Paris");
  // Builds a row with start, end, title and all-day flag; the other fields keep their defaults.
  auto row = [](std::int64_t start, std::int64_t end, std::string label, bool all_day = false) {
    day_source::DayItem r;
    r.start = start;
    r.end = end;
    r.label = std::move(label);
    r.all_day = all_day;
    return r;
  };
  const std::int64_t nine = local_ms("Europe/Paris", 2026, 1, 5, 9, 0);
  // An empty span is shown as 15 minutes, a time that already opens the title is not written
  // twice, and the overnight, all-day and out-of-range rows give the bare title.
  struct Case {
    const char* name;
    day_source::DayItem row;
    std::string want;
  } cases[] = {
      {"empty span", row(nine, nine, "Standup"), "09:00\u201309:15 - Standup"},
      {"start time in the title", row(nine + 1'800'000, nine + 3'600'000, "09:30 Busy"), "09:30\u201310:00 - Busy"},
      {"overnight",
       row(local_ms("Europe/Paris", 2026, 1, 5, 22, 0), local_ms("Europe/Paris", 2026, 1, 6, 2, 0), "Late"), "Late"},
      {"all day", row(nine, nine + 3'600'000, "Holiday", true), "Holiday"},
      {"out of range",
       row(std::numeric_limits<std::int64_t>::max() - 10, std::numeric_limits<std::int64_t>::max(), "Far"), "Far"},
  };
  for (const Case& c : cases) EXPECT_EQ(event_box_text(c.row, paris), c.want) << c.name;
}

TEST(AgendaMetrics, DaysGrowWithTheirEventsFrom48Pixels) {
  // A 760 px window at text scale 1 gives a factor of exactly 1, hence 20 px rows.
  const AgendaMetrics m = agenda_metrics(640.0f, LayoutContext{760.0f, 1000.0f, 1.0f}, 1.0f);
  ASSERT_EQ(m.row, 20.0f);
  EXPECT_EQ(m.date_column, 108.0f);
  const std::pair<std::size_t, float> cases[] = {{0, 48}, {1, 48}, {2, 61}, {3, 84}};
  for (const auto& [n, want] : cases) EXPECT_EQ(m.day_height(n), want) << n << " events";
  // 380 px is where the column has shrunk fully, 108 - 34 = 74.
  EXPECT_EQ(agenda_metrics(380.0f, LayoutContext{760.0f, 1000.0f, 1.0f}, 1.0f).date_column, 74.0f);
}

TEST(AgendaMetrics, CrossedBoundsNeverAbort) {
  vantrel_calendar::DayLabelSizing crossed{20, 10, 30, 12, 1};  // minimums above maximums
  const AgendaMetrics m = agenda_metrics(640.0f, LayoutContext{760.0f, 1000.0f, 1.0f}, 1.0f);
  // The minimum of 20 is lowered to the maximum of 10, so both bounds are 10 and so is the result.
  EXPECT_EQ(week_title_size(m, crossed).font, 10.0f);
  EXPECT_EQ(event_text_size(m, crossed, 300.0f, 50.0f).line, 12.0f);
}

}  // namespace
}  // namespace qim::vantrel_widgets::vantrel_calendar_agenda
