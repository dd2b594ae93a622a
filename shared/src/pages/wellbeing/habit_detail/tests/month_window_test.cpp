/*
 * Pins the month view of a habit: which dates a month's window covers, how far the month can be
 * stepped, and how each day is shown. The date tests call the window and step functions directly
 * with text dates. The presentation tests go through MonthFixture, which holds one habit, one
 * policy and a map of cells, and builds the page for March 2026 with today fixed at the 5th.
 */
#include <gtest/gtest.h>

#include "local_settings/local_settings.h"
#include "pages/wellbeing/habit_cards/testing/card_fixture.h"
#include "pages/wellbeing/habit_detail/month_presentation.h"
#include "pages/wellbeing/habit_detail/month_window.h"

namespace qim_app_shared::pages::wellbeing {
namespace {

using namespace testing;
namespace wb = core::wellbeing;
namespace ms = qim::vantrel_widgets::wellbeing::month_scroller;

const auto kEn = local_settings::Language::en;

// Windows are half-open: the second date is the first day left out. The end is the day after today
// or the first of the next month, whichever comes first, so 10 February seen on that day ends at
// 2024-02-11 and seen in March ends at 2024-03-01. There is no window when the month begins after
// today, when the anchor is not a real date (30 February), or when the end would fall in year
// 10000.
TEST(HabitMonth, WindowsEndWithTodayOrTheMonth) {
  struct Case {
    std::string anchor, today;
    std::optional<DateWindow> window;
  } cases[] = {
      {"2024-02-10", "2024-02-10", DateWindow{"2024-02-01", "2024-02-11"}},
      {"2024-02-10", "2024-03-05", DateWindow{"2024-02-01", "2024-03-01"}},
      {"2024-02-10", "2024-01-31", std::nullopt},
      {"2026-03-01", "2026-03-01", DateWindow{"2026-03-01", "2026-03-02"}},
      {"2024-12-31", "2025-01-02", DateWindow{"2024-12-01", "2025-01-01"}},
      {"2024-02-30", "2024-03-05", std::nullopt},
      {"9999-12-31", "9999-12-31", std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(month_window(c.anchor, c.today), c.window) << c.anchor << " " << c.today;
  EXPECT_EQ(month_to_date_window("2026-03-01"), (DateWindow{"2026-03-01", "2026-03-02"}));
}

// The limits are compared by month, not by day: a start on 20 November still lets 2025-12-01 be
// reached from November, but nothing earlier. An empty start gives no earlier month.
TEST(HabitMonth, StepsStayBetweenTheStartAndTodaysMonth) {
  struct Case {
    std::string from, start, today;
    bool forward;
    std::optional<std::string> month;
  } cases[] = {
      {"2026-03-01", "2025-11-20", "2026-03-05", true, std::nullopt},
      {"2026-03-01", "2025-11-20", "2026-03-05", false, "2026-02-01"},
      {"2025-11-01", "2025-11-20", "2026-03-05", false, std::nullopt},
      {"2025-11-01", "2025-11-20", "2026-03-05", true, "2025-12-01"},
      {"2026-03-01", "2026-03-02", "2026-03-05", false, std::nullopt},
      {"2026-03-01", "", "2026-03-05", false, std::nullopt},
      {"2026-03-01", "bad", "2026-03-05", true, std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(step_month(c.from, c.start, c.today, c.forward), c.month) << c.from;
}

struct MonthFixture {
  wb::WellbeingControllerState state = synced_state();
  std::map<std::string, wb::Cell> cells;

  // The policy's own uuid and habit uuid are overwritten here, so a case only sets answer and goal
  // fields. The uuid must match the one that cell() writes.
  explicit MonthFixture(PolicySpec policy = {}) {
    add_habit(state, {.uuid = habit_id(1)});
    policy.uuid = "p";
    policy.habit_uuid = habit_id(1);
    add_policy(state, policy);
  }
  // A second call for the same date replaces the first cell.
  void cell(const std::string& date, const std::string& st, const std::string& value = "", const std::string& kind = "") {
    wb::Cell c;
    c.habit_uuid = habit_id(1);
    c.date = date;
    c.state = st;
    c.value = value;
    c.answer_kind = kind;
    c.policy_uuid = "p";
    cells[date] = c;
  }
  // Not loaded is passed as a null map, which differs from a loaded map without cells. The source
  // points at this fixture's map, and the result is dereferenced unchecked, so the inputs must
  // yield a page.
  ms::MonthPage build(bool loaded, const std::string& start = "2020-01-01") {
    MonthSource source{habit_id(1), "2026-03-01", "2026-03-05", start, loaded ? &cells : nullptr};
    return *month_presentation(source, state.model, kEn);
  }
};

TEST(HabitMonth, DaysShowTheirStateAndWhetherTheyCanBeAnswered) {
  MonthFixture f;
  EXPECT_EQ(f.build(false).title, "March 2026");
  // Titled as the language writes a month and year, year first in Hungarian.
  MonthSource hungarian{habit_id(1), "2026-03-01", "2026-03-05", "2020-01-01", nullptr};
  EXPECT_EQ(month_presentation(hungarian, f.state.model, languages::Language::hu)->title, "2026. m\u00e1rcius");
  EXPECT_EQ(f.build(false).week_start_offset, 6u);  // 2026-03-01 is a Sunday
  EXPECT_EQ(f.build(false).days.size(), 31u);
  for (const auto& d : f.build(false).days) {
    EXPECT_EQ(d.state, 0);
    EXPECT_FALSE(d.tappable);
    EXPECT_EQ(d.progress_kind, ms::MonthProgress::NoBar);
  }
  // Two partial days that differ only in answer kind must get different states: 5 for yes/no, 4
  // for a quantity.
  f.cell("2026-03-02", "partial", "", "boolean");
  f.cell("2026-03-03", "partial", "", "quantity");
  f.cell("2026-03-04", "pending");
  f.cell("2026-03-05", "success");
  const auto month = f.build(true);
  // Index i is day i + 1. Days 1 and 6 have no cell and share state 1, while an unloaded month
  // gives 0.
  const std::uint8_t states[] = {1, 5, 4, 2, 3, 1};
  for (int i = 0; i < 6; ++i) EXPECT_EQ(month.days[i].state, states[i]) << i;
  EXPECT_FALSE(month.days[0].tappable);  // no cell
  EXPECT_TRUE(month.days[4].tappable);
  EXPECT_FALSE(month.days[5].tappable);  // after today
  EXPECT_EQ(month.days[4].id, "2026-03-05");
  EXPECT_EQ(month.days[4].number, 5);
  EXPECT_FALSE(f.build(true, "2026-03-05").days[3].tappable);  // before the start
}

// An amount is divided by the upper end of its scale, not placed between the two ends. With a goal
// of 2 to 6 the value 3 gives 3/6 = 0.5, and a rating of 3 on 1 to 5 gives 3/5 = 0.6. A checklist
// divides by its required items, 2/3, not by all five, and 10 of 8 is capped at 1.
TEST(HabitMonth, BarsScaleByGoalAnswerBoundsOrTheMonthsValues) {
  struct Case {
    PolicySpec policy;
    std::string value;
    double fraction;
  } cases[] = {
      {{.kind = "quantity", .goal_value = "8"}, "4", 0.5},
      {{.kind = "quantity", .goal_value = "8"}, "10", 1.0},
      {{.kind = "quantity", .minimum = "0", .comparator = "between", .goal_value = "2", .goal_maximum = "6"}, "3", 0.5},
      {{.kind = "quantity", .maximum = "20", .comparator = "record_only"}, "5", 0.25},
      {{.kind = "rating", .minimum = "1", .maximum = "5"}, "3", 0.6},
      {{.kind = "checklist", .checklist_items = 5, .required_items = 3}, "2", 2.0 / 3},
  };
  for (const auto& c : cases) {
    MonthFixture f(c.policy);
    f.cell("2026-03-02", "partial", c.value);
    const auto month = f.build(true);
    EXPECT_EQ(month.days[1].progress_kind, ms::MonthProgress::Value);
    EXPECT_NEAR(month.days[1].progress_value, c.fraction, 1e-9) << c.policy.kind << " " << c.value;
    // A day without a value keeps an empty bar when the policy has amounts; the yes/no policy
    // above has no bar at all.
    EXPECT_EQ(month.days[2].progress_kind, ms::MonthProgress::Empty);
    EXPECT_EQ(f.build(false).days[1].progress_kind, ms::MonthProgress::Empty);
  }
  MonthFixture record_only({.kind = "quantity", .comparator = "record_only"});
  record_only.cell("2026-03-02", "partial", "3");
  record_only.cell("2026-03-03", "partial", "6");
  EXPECT_NEAR(record_only.build(true).days[1].progress_value, 0.5, 1e-9);  // the month's largest value
}

}  // namespace
}  // namespace qim_app_shared::pages::wellbeing
