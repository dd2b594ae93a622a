/*
 * Pins the card built from a wellbeing state: the days it lists, how each day is classed, the
 * progress text, the bars, the year cells and the load failure flag. Tests take a state from
 * habit_state or synced_state, change the fields a case is about, call build_habit_cards and
 * compare. Today comes from the service time in the model and the policy's zone, so the expected
 * dates are fixed. The size and grid helpers are checked against the same card, as they have to
 * agree with it.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "pages/wellbeing/habit_cards/card_model.h"
#include "pages/wellbeing/habit_cards/card_rows.h"
#include "pages/wellbeing/habit_cards/habit_today.h"
#include "pages/wellbeing/habit_cards/testing/card_fixture.h"
#include "local_settings/local_settings.h"

namespace qim_app_shared::pages::wellbeing {
namespace {

using namespace testing;
namespace wb = core::wellbeing;

const auto kEn = local_settings::Language::en;
const std::string kHabit = habit_id(1);
const std::string kPolicy = "p0000000-0000-4000-8000-000000000001";

// The uuid and habit_uuid of the given policy are overwritten, so a caller sets only the fields
// its case is about.
wb::WellbeingControllerState habit_state(std::int64_t now_ms = kMarch5Noon, PolicySpec policy = {}) {
  auto s = synced_state(now_ms);
  add_habit(s, {.uuid = kHabit});
  policy.uuid = kPolicy;
  policy.habit_uuid = kHabit;
  add_policy(s, policy);
  return s;
}

TEST(HabitCards, TodayViewShowsTheLast28DaysInThePolicyZone) {
  const auto s = habit_state();
  const auto card = build_habit_cards(s, kHabit, false, kEn);
  EXPECT_EQ(card.today, "2026-03-05");
  ASSERT_EQ(card.dates.size(), 28u);
  EXPECT_EQ(card.dates.front(), "2026-02-06");
  EXPECT_EQ(card.dates.back(), "2026-03-05");
  // Counted from Monday: 2026-02-06 is a Friday, so 4 blanks come first, and 4 + 28 = 32 places
  // need 5 rows of 7.
  EXPECT_EQ(card.weekday_offset, 4u);
  EXPECT_EQ(card_grid_rows(card), 5u);
  EXPECT_EQ(habit_card_size(s, kHabit).grid_rows, 5u);
  EXPECT_EQ(habit_card_size(s, kHabit).text_lines, 1);
  EXPECT_EQ(card.title, "Walk");
  EXPECT_EQ(card.action_label, "Answer today");
  EXPECT_EQ(card.weekday_labels.front(), "Mon");
  EXPECT_TRUE(card.bars.empty());
  EXPECT_TRUE(card.year_days.empty());
}

TEST(HabitCards, TodayFollowsTheZoneOfThePolicyOnly) {
  // 23:30 UTC is already 00:30 on March 6 in Berlin, and 00:30 UTC is still 19:30 on March 4 in
  // New York, so each zone moves the date across midnight.
  constexpr std::int64_t k2330 = kMarch5Noon + (11 * 3600 + 1800) * 1000LL;
  constexpr std::int64_t k0030 = kMarch5Noon - (11 * 3600 + 1800) * 1000LL;
  struct Case {
    std::int64_t now_ms;
    std::string zone;
    std::string today;
  } cases[] = {
      {k2330, "Europe/Berlin", "2026-03-06"},
      {k0030, "America/New_York", "2026-03-04"},
      {k0030, "UTC", "2026-03-05"},
      {0, "Europe/Berlin", ""},  // the service clock not heard yet
      {-5, "Europe/Berlin", ""},
      {k2330, "Mars/Olympus", ""},  // never the settings' zone instead
  };
  for (const auto& c : cases) {
    auto s = habit_state(c.now_ms, {.time_zone = c.zone});
    // The settings name a valid zone in every case. A fallback to it would give the unknown zone
    // "2026-03-05" instead of an empty today.
    s.model.settings_uuid = "s";
    s.model.records.edit()[{"settings", "s"}] = wb::Record{
        "settings", "s", 1, std::string(64, 'c'), false, "", "",
        R"({"time_zone":"UTC","week_start":1,"categories":[],"habit_order":[],"quiet_hours":null,"view":"today","notification_privacy":"private","reflection_reminder":null,"version":1})"};
    EXPECT_EQ(habit_today(s.model, kHabit), c.today) << c.zone << " " << c.now_ms;
    // Without a today there is nothing to count back from, so the card lists no days at all.
    EXPECT_EQ(build_habit_cards(s, kHabit, false, kEn).dates.size(), c.today.empty() ? 0u : 28u);
  }
}

TEST(HabitCards, PolicyInForceIsTheLatestStartedOne) {
  auto s = habit_state(kMarch5Noon, {.effective_from = "2026-01-01"});
  add_policy(s, {.uuid = "p2", .habit_uuid = kHabit, .effective_from = "2026-03-01", .kind = "quantity"});
  // Starts the day after today, so it must not win although its start is the latest; p2, started
  // on March 1, replaces the one from January.
  add_policy(s, {.uuid = "p3", .habit_uuid = kHabit, .effective_from = "2026-03-06", .kind = "rating"});
  const auto p = policy_in_force(s.model, kHabit);
  ASSERT_TRUE(p);
  EXPECT_EQ(p->uuid, "p2");
  EXPECT_FALSE(policy_in_force(s.model, habit_id(9)));
}

TEST(HabitCards, WindowViewsListTheModelWindowUpTo42Days) {
  struct Case {
    std::string from, to;
    std::size_t count;
    // The end date is exclusive: March 2 to March 9 gives 7 days, Monday to Sunday. January 1 to
    // April 1 is 90 days, cut to 42. Offset 3 is the Thursday of January 1, so the first 42 days
    // are kept, not the last. An unreadable date gives no days.
    std::uint64_t offset;
  } cases[] = {{"2026-03-02", "2026-03-09", 7, 0}, {"2026-01-01", "2026-04-01", 42, 3}, {"bad", "2026-04-01", 0, 0}};
  for (const auto& c : cases) {
    auto s = habit_state();
    s.view = core::wellbeing::WellbeingView::Week;
    s.model.from_date = c.from;
    s.model.to_date = c.to;
    const auto card = build_habit_cards(s, kHabit, false, kEn);
    EXPECT_EQ(card.dates.size(), c.count) << c.from;
    EXPECT_EQ(card.weekday_offset, c.offset) << c.from;
    EXPECT_EQ(habit_card_size(s, kHabit).grid_rows, card_grid_rows(card)) << c.from;
    if (c.count == 7) { EXPECT_EQ(card.dates.back(), "2026-03-08"); }
  }
}

TEST(HabitCards, DayStatesFollowCellsAndTheStartDate) {
  // Built by hand because habit_state always uses the default start date, which lies before the
  // whole 28-day window.
  auto s = synced_state();
  add_habit(s, {.uuid = kHabit, .start_date = "2026-03-01"});
  add_policy(s, {.uuid = kPolicy, .habit_uuid = kHabit});
  struct Case {
    std::string date, state, kind;
    DayState expected;
  } cases[] = {
      {"2026-02-20", "", "", DayState::NotDue},  // before the start, no cell
      {"2026-03-01", "", "", DayState::NoData},
      {"2026-03-02", "partial", "quantity", DayState::Partial},
      {"2026-03-03", "partial", "boolean", DayState::Failed},
      {"2026-03-04", "completed", "boolean", DayState::Success},
      {"2026-03-05", "pending", "boolean", DayState::Open},
      {"2026-02-25", "paused", "boolean", DayState::Excluded},
      {"2026-02-26", "future", "boolean", DayState::NotDue},
      {"2026-02-27", "unknown", "boolean", DayState::Unknown},
      {"2026-02-28", "recorded", "boolean", DayState::Partial},
  };
  for (const auto& c : cases) {
    // An empty state means no cell is stored, so the start date alone decides: February 20 is not
    // due, while March 1, the start itself, has no data. The answer kind matters too: "partial"
    // stays partial for a quantity but counts as failed for a yes/no answer.
    if (!c.state.empty()) add_cell(s, {.habit_uuid = kHabit, .date = c.date, .state = c.state, .answer_kind = c.kind});
  }
  const auto card = build_habit_cards(s, kHabit, false, kEn);
  for (const auto& c : cases) {
    // A date that is not listed gives index 28, and the assertion below stops the test before it
    // reads past the end.
    const auto at = std::find(card.dates.begin(), card.dates.end(), c.date) - card.dates.begin();
    ASSERT_LT(at, 28);
    EXPECT_EQ(card.days[at].state, c.expected) << c.date;
  }
}

TEST(HabitCards, PeriodProgressLine) {
  struct Case {
    std::string comparator;
    bool synced;
    bool has_period;
    std::string period_end;
    std::string period;
    std::string text;
  } cases[] = {
      {"at_least", true, true, "2026-03-08", "week", "2 / 3 this week"},
      {"record_only", true, true, "2026-03-08", "week", "2 this week"},
      {"at_least", false, true, "2026-03-08", "week", "Not loaded · 2 / 3 this week"},
      {"at_least", true, false, "", "week", "Not loaded"},
      {"at_least", false, false, "", "week", "Not loaded"},
      {"at_least", true, true, "2026-03-05", "week", "2 / 3 this week"},  // today is the period's last day
      {"at_least", true, true, "2026-03-04", "week", "Not loaded"},  // the period ended yesterday
      {"at_least", true, true, "2026-03-31", "month", "2 / 3 this month"},
      {"at_least", true, true, "2026-12-31", "year", "2 / 3 this year"},
  };
  for (const auto& c : cases) {
    auto s = habit_state(kMarch5Noon, {.mode = "quota", .period = c.period, .comparator = c.comparator, .goal_value = "3"});
    // Progress that is already known stays visible in an unsynced model, with "Not loaded" put in
    // front of it.
    if (!c.synced) s.model.sync_cursor.clear();
    if (c.has_period) {
      // The period always starts on March 2 and only its end varies. The end is inclusive: one
      // ending today still counts, one ending on March 4 is treated like a missing period.
      add_period(s, {.habit_uuid = kHabit, .date = "2026-03-02", .value = "2", .period_end = c.period_end});
    }
    EXPECT_EQ(build_habit_cards(s, kHabit, false, kEn).detail_text, c.text) << c.text;
  }
  EXPECT_EQ(build_habit_cards(habit_state(), kHabit, false, kEn).detail_text, "");  // not a quota
}

// The fraction is the value's place between the low end and the top. A goal of 8 turns 6 into 6/8
// = 0.75, "between" uses its upper bound (3/6), and a checklist counts its required items (2/3).
// With record_only the largest value shown is the top, so 45 of 90 gives 0.5. A minimum of -4 with
// goal 4 places 0 at 4/8. Levels equal the goal at 8 but are 4 at 12.
TEST(HabitCards, BarsScaleBetweenTheLowEndAndTheGoalOrBounds) {
  struct Case {
    PolicySpec policy;
    std::vector<std::string> values;  // on the last days, oldest first
    std::uint32_t levels;
    double last_fraction;
  } cases[] = {
      {{.kind = "rating", .minimum = "1", .maximum = "5", .step = "1"}, {"4"}, 5, 0.8},
      {{.kind = "quantity", .goal_value = "8"}, {"2", "6"}, 8, 0.75},
      {{.kind = "quantity", .goal_value = "12"}, {"2", "6"}, 4, 0.5},
      {{.kind = "quantity", .comparator = "between", .goal_value = "2", .goal_maximum = "6"}, {"3"}, 6, 0.5},
      {{.kind = "checklist", .checklist_items = 5, .required_items = 3}, {"2"}, 3, 2.0 / 3},
      {{.kind = "duration", .comparator = "record_only"}, {"0", "90", "45"}, 4, 0.5},
      {{.kind = "quantity", .minimum = "-4", .goal_value = "4"}, {"0"}, 4, 0.5},
  };
  for (const auto& c : cases) {
    PolicySpec policy = c.policy;
    auto s = habit_state(kMarch5Noon, policy);
    for (std::size_t i = 0; i < c.values.size(); ++i) {
      // The last value falls on March 5 and earlier ones on the days before: "0", "90", "45" go to
      // March 3, 4 and 5. The one-digit date text allows at most five values.
      const int day = 5 - int(c.values.size() - 1 - i);
      add_cell(s, {.habit_uuid = kHabit, .date = "2026-03-0" + std::to_string(day), .state = "partial",
                   .value = c.values[i], .policy_uuid = kPolicy});
    }
    // The third argument asks for bars; with false the list stays empty, as in the first test.
    const auto card = build_habit_cards(s, kHabit, true, kEn);
    ASSERT_EQ(card.bars.size(), 28u);
    EXPECT_EQ(card.bars.back().kind, BarKind::Filled) << policy.kind;
    EXPECT_EQ(card.bars.back().levels, c.levels) << policy.kind;
    EXPECT_NEAR(card.bars.back().fraction, c.last_fraction, 1e-9) << policy.kind;
    // The first day has no cell, which gives an empty bar. The yes/no habit below gets no bar on
    // any day, even when bars are asked for.
    EXPECT_EQ(card.bars.front().kind, BarKind::Empty) << policy.kind;
  }
  const auto yes_no = build_habit_cards(habit_state(), kHabit, true, kEn);
  for (const auto& bar : yes_no.bars) EXPECT_EQ(bar.kind, BarKind::None);
}

TEST(HabitCards, YearViewAndTodayMarkReachTheGrid) {
  auto s = habit_state();
  // The year view is kept per habit, so the other habit checked below does not get it.
  s.habit_year_view[kHabit] = true;
  add_cell(s, {.habit_uuid = kHabit, .date = "2025-03-06", .state = "success"});
  const auto card = build_habit_cards(s, kHabit, true, kEn);
  ASSERT_EQ(card.year_days.size(), 365u);
  EXPECT_EQ(card.year_days.front().state, DayState::Success);  // today - 364
  qim::vantrel_widgets::wellbeing::progress_grid::VantrelWellbeingProgressGrid grid;
  wellbeing_card_rows(card, grid);
  EXPECT_EQ(grid.page, qim::vantrel_widgets::wellbeing::progress_grid::GridPage::Compact);
  // Today is the last of the 28 listed days, hence index 27.
  EXPECT_EQ(grid.calendar_selection, std::optional<std::uint64_t>(27));
  EXPECT_EQ(grid.compact_cells.size(), 365u);
  EXPECT_TRUE(card_rows_match(card, grid));
  EXPECT_FALSE(build_habit_cards(s, habit_id(2), false, kEn).year_view);

  auto other = card;
  // One changed day must be enough for the comparison to report that the grid is out of date.
  other.days[3].state = DayState::Failed;
  EXPECT_FALSE(card_rows_match(other, grid));
  auto short_year = card;
  // The grid still holds 365 cells from the call above, and a card with only 10 year days must not
  // shrink it.
  short_year.year_days.resize(10);
  wellbeing_card_rows(short_year, grid);
  EXPECT_EQ(grid.compact_cells.size(), 365u);
}

TEST(HabitCards, LoadFailureShowsOnlyWithoutTodaysCell) {
  auto s = habit_state();
  s.error_text = "connection";
  EXPECT_TRUE(build_habit_cards(s, kHabit, false, kEn).load_failed);
  // The error text is still set here; today's cell alone is what hides the failure.
  add_cell(s, {.habit_uuid = kHabit, .date = "2026-03-05"});
  EXPECT_FALSE(build_habit_cards(s, kHabit, false, kEn).load_failed);
  s.error_text.clear();
  EXPECT_FALSE(build_habit_cards(habit_state(), kHabit, false, kEn).load_failed);
}

// With no habit there is no title, and with no policy no zone to find today in, so the day list is
// empty even though the clock is set.
TEST(HabitCards, MissingHabitGivesDefaults) {
  auto s = synced_state();
  const auto card = build_habit_cards(s, kHabit, true, kEn);
  EXPECT_EQ(card.title, "");
  EXPECT_EQ(card.colour, "#EAF2FE");
  EXPECT_TRUE(card.dates.empty());
}

}  // namespace
}  // namespace qim_app_shared::pages::wellbeing
