/*
 * Exercises the draft rules through the two public calls: a draft is created, edited as a dialog
 * would, and built. One table checks which edits are accepted, and the later tests look at the
 * values in the built habit and policy. Several also build the same draft again to show what stays
 * the same between builds.
 */
#include "pages/wellbeing/habit_draft/habit_draft.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace qim_app_shared::pages::wellbeing {
namespace {

namespace cw = core::wellbeing;

// A new draft has no title and would be refused, so each test starts from this one, which builds
// as it is.
HabitDraft titled() {
  HabitDraft d = new_habit_draft("2026-03-05", "Europe/Berlin");
  d.habit.title = "Walk";
  return d;
}

// The unit may be longer than one byte: 240 times "é" is 480 bytes in UTF-8, which shows that the
// limits count characters.
std::string repeat(std::string_view unit, int n) {
  std::string out;
  for (int i = 0; i < n; ++i) out += unit;
  return out;
}

// Each edit starts from a fresh valid draft, so a refusal comes from that edit alone.
struct Case {
  const char* name;
  std::function<void(HabitDraft&)> edit;
  bool accepted;
};

TEST(HabitDraft, AcceptsAndRefusesByItsRules) {
  auto quantity = [](HabitDraft& d) { d.policy.answer.kind = "quantity"; };
  auto rating = [](HabitDraft& d) { d.policy.answer.kind = "rating"; };
  // Sets a comparator as well, because under the default "record_only" the target is never read
  // and a bad one would pass.
  auto duration = [](HabitDraft& d) {
    d.policy.answer.kind = "duration";
    d.goal_comparator = "at_least";
  };
  // The two long durations fail at different checks. 307445734561826 minutes times 60000 is just
  // above the unsigned 64-bit maximum; 16666666666667 minutes fit, but give 1000000000000020000
  // milliseconds, one digit over the decimal limit. "quota record only" needs no comparator of its
  // own since that is the draft's default. The 32-line checklist ends in a newline, and the empty
  // last line is not counted.
  const Case cases[] = {
      {"defaults", [](HabitDraft&) {}, true},
      {"blank title", [](HabitDraft& d) { d.habit.title = " \t "; }, false},
      {"240 chars", [](HabitDraft& d) { d.habit.title = repeat("é", 240); }, true},
      {"241 chars", [](HabitDraft& d) { d.habit.title = repeat("é", 241); }, false},
      {"NUL in title", [](HabitDraft& d) { d.habit.title = std::string("a\0b", 3); }, false},
      {"500 char question", [](HabitDraft& d) { d.habit.question = repeat("ü", 500); }, true},
      {"501 char question", [](HabitDraft& d) { d.habit.question = repeat("ü", 501); }, false},
      {"lower colour", [](HabitDraft& d) { d.habit.colour = "#abcdef"; }, true},
      {"empty colour", [](HabitDraft& d) { d.habit.colour2 = ""; }, true},
      {"short colour", [](HabitDraft& d) { d.habit.colour = "#ABCDE"; }, false},
      {"no hash", [](HabitDraft& d) { d.habit.colour3 = "ABCDEF0"; }, false},
      {"not hex", [](HabitDraft& d) { d.habit.colour = "#ABCDEG"; }, false},
      {"unknown frequency", [](HabitDraft& d) { d.frequency = "monthly"; }, false},
      {"quota 7", [](HabitDraft& d) { d.frequency = "weekly_quota"; d.weekly_quota = "7"; }, true},
      {"quota +3", [](HabitDraft& d) { d.frequency = "weekly_quota"; d.weekly_quota = "+3"; }, true},
      {"quota 0", [](HabitDraft& d) { d.frequency = "weekly_quota"; d.weekly_quota = "0"; }, false},
      {"quota 8", [](HabitDraft& d) { d.frequency = "weekly_quota"; d.weekly_quota = "8"; }, false},
      {"quota -1", [](HabitDraft& d) { d.frequency = "weekly_quota"; d.weekly_quota = "-1"; }, false},
      {"quota 3.0", [](HabitDraft& d) { d.frequency = "weekly_quota"; d.weekly_quota = "3.0"; }, false},
      {"quota empty", [](HabitDraft& d) { d.frequency = "weekly_quota"; d.weekly_quota = ""; }, false},
      {"quota record only",
       [&](HabitDraft& d) { quantity(d); d.frequency = "weekly_quota"; }, false},
      {"no days selected", [](HabitDraft& d) { d.frequency = "selected"; d.selected_weekdays.clear(); }, false},
      {"unknown kind", [](HabitDraft& d) { d.policy.answer.kind = "text"; }, false},
      {"unknown comparator", [&](HabitDraft& d) { quantity(d); d.goal_comparator = "above"; }, false},
      {"between equal",
       [&](HabitDraft& d) { quantity(d); d.goal_comparator = "between"; d.target = "5"; d.upper_target = "5"; }, true},
      {"between reversed",
       [&](HabitDraft& d) { quantity(d); d.goal_comparator = "between"; d.target = "6"; d.upper_target = "5"; }, false},
      {"at most 5.", [&](HabitDraft& d) { quantity(d); d.goal_comparator = "at_most"; d.target = "5."; }, false},
      {"duration 1.5", [&](HabitDraft& d) { duration(d); d.target = "1.5"; }, false},
      {"duration -5", [&](HabitDraft& d) { duration(d); d.target = "-5"; }, false},
      {"duration empty", [&](HabitDraft& d) { duration(d); d.target = ""; }, false},
      {"duration beyond 64 bits", [&](HabitDraft& d) { duration(d); d.target = "307445734561826"; }, false},
      {"duration beyond 18 digits", [&](HabitDraft& d) { duration(d); d.target = "16666666666667"; }, false},
      {"rating step 0", [&](HabitDraft& d) { rating(d); d.rating_step = "0"; }, false},
      {"rating min above max", [&](HabitDraft& d) { rating(d); d.rating_minimum = "11"; }, false},
      {"rating 19 digits", [&](HabitDraft& d) { rating(d); d.rating_minimum = "-1000000000000000000"; }, false},
      {"currency two letters", [&](HabitDraft& d) { quantity(d); d.policy.answer.currency = "US"; }, false},
      {"currency digit", [&](HabitDraft& d) { quantity(d); d.policy.answer.currency = "US1"; }, false},
      {"unit 40", [&](HabitDraft& d) { quantity(d); d.policy.answer.unit = repeat("k", 40); }, true},
      {"unit 41", [&](HabitDraft& d) { quantity(d); d.policy.answer.unit = repeat("k", 41); }, false},
      {"unit 41 boolean", [](HabitDraft& d) { d.policy.answer.unit = repeat("k", 41); }, false},
      {"unit 41 duration", [&](HabitDraft& d) { duration(d); d.target = "1"; d.policy.answer.unit = repeat("k", 41); },
       true},
      {"checklist blank", [](HabitDraft& d) { d.policy.answer.kind = "checklist"; d.checklist_text = " \n\r\n "; },
       false},
      {"checklist 33", [](HabitDraft& d) { d.policy.answer.kind = "checklist"; d.checklist_text = repeat("x\n", 33); },
       false},
      {"checklist 32", [](HabitDraft& d) { d.policy.answer.kind = "checklist"; d.checklist_text = repeat("x\n", 32); },
       true},
      {"checklist long line",
       [](HabitDraft& d) { d.policy.answer.kind = "checklist"; d.checklist_text = repeat("y", 241); }, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    HabitDraft d = titled();
    c.edit(d);
    // Copied after the edit, so the comparisons below show that building leaves habit and policy
    // untouched, whether it succeeds or fails.
    const HabitDraft before = d;
    EXPECT_EQ(build_habit_draft(d).has_value(), c.accepted);
    EXPECT_EQ(d.habit, before.habit);
    EXPECT_EQ(d.policy, before.policy);
  }
}

// The yes/no goal, with its expected answer of false, must end up in day_goal, while the main goal
// holds the weekly number, trimmed from " 3 " to "3".
TEST(HabitDraft, WeeklyQuotaMovesTheDayGoal) {
  HabitDraft d = titled();
  d.frequency = "weekly_quota";
  d.weekly_quota = " 3 ";
  d.policy.goal.expected = false;
  d.goal_comparator = "at_least";  // ignored for a yes/no answer
  auto built = build_habit_draft(d);
  ASSERT_TRUE(built);
  const cw::Policy& p = built->second;
  EXPECT_EQ(p.schedule.mode, "quota");
  EXPECT_EQ(p.schedule.frequency, "");
  EXPECT_EQ(p.schedule.period, "week");
  EXPECT_EQ(p.schedule.metric, "successful_days");
  EXPECT_EQ(p.schedule.week_start, 1);
  EXPECT_EQ(p.goal, (cw::Goal{"at_least", "3", "", false}));
  ASSERT_TRUE(p.day_goal);
  EXPECT_EQ(*p.day_goal, (cw::Goal{"boolean", "", "", false}));
}

// Follows each kind of answer through to its stored form. The title loses its outer spaces and the
// question keeps them; 30 minutes become 30 * 60000 = 1800000 ms, and the typed unit is replaced.
TEST(HabitDraft, NormalisesAnswerDetails) {
  HabitDraft d = titled();
  d.habit.title = "  Read  ";
  d.habit.question = "  why?  ";
  d.policy.answer.kind = "duration";
  d.policy.answer.unit = "minutes";
  d.goal_comparator = "at_least";
  d.target = " 30 ";
  d.frequency = "selected";
  // The chosen days are kept in the order given, not sorted.
  d.selected_weekdays = {5, 1};
  auto built = build_habit_draft(d);
  ASSERT_TRUE(built);
  EXPECT_EQ(built->first.title, "Read");
  EXPECT_EQ(built->first.question, "  why?  ");
  EXPECT_EQ(built->second.goal.value, "1800000");
  EXPECT_EQ(built->second.answer.unit, "ms");
  EXPECT_EQ(built->second.schedule.frequency, "weekly");
  EXPECT_EQ(built->second.schedule.weekdays, (std::vector<std::int64_t>{5, 1}));
  EXPECT_FALSE(built->second.day_goal);

  // Zero is a valid target; only a missing or malformed one is refused.
  d.target = "0";
  EXPECT_EQ(build_habit_draft(d)->second.goal.value, "0");

  HabitDraft r = titled();
  r.policy.answer.kind = "rating";
  // A currency left over from another kind of answer must not survive in a rating.
  r.policy.answer.currency = "EUR";
  // Bounds are rewritten as plain integers, losing sign, leading zero and spaces. The maximum is
  // the draft's default.
  r.rating_minimum = "+03";
  r.rating_step = " 2";
  auto rated = build_habit_draft(r);
  ASSERT_TRUE(rated);
  EXPECT_EQ(rated->second.answer.minimum, "3");
  EXPECT_EQ(rated->second.answer.maximum, "10");
  EXPECT_EQ(rated->second.answer.step, "2");
  EXPECT_EQ(rated->second.answer.currency, "");

  HabitDraft q = titled();
  q.policy.answer.kind = "quantity";
  q.policy.answer.currency = " usd ";
  EXPECT_EQ(build_habit_draft(q)->second.answer.currency, "USD");
}

// The carriage return, the empty line and the outer spaces all disappear, leaving "a" and "b".
TEST(HabitDraft, ChecklistItemsAreFreshEachBuild) {
  HabitDraft d = titled();
  d.policy.answer.kind = "checklist";
  d.checklist_text = "a\r\n\n  b  ";
  auto first = build_habit_draft(d);
  auto second = build_habit_draft(d);
  ASSERT_TRUE(first && second);
  ASSERT_EQ(first->second.checklist.size(), 2u);
  EXPECT_EQ(first->second.checklist[0].title, "a");
  EXPECT_EQ(first->second.checklist[1].title, "b");
  EXPECT_TRUE(first->second.checklist[0].required && first->second.checklist[1].required);
  EXPECT_NE(first->second.checklist[0].uuid, first->second.checklist[1].uuid);
  // Item uuids are made during the build, so two builds differ in them. The habit and policy uuids
  // belong to the draft and stay the same.
  EXPECT_NE(first->second.checklist[0].uuid, second->second.checklist[0].uuid);
  EXPECT_EQ(first->first.uuid, second->first.uuid);
  EXPECT_EQ(first->second.uuid, second->second.uuid);
  // The items exist only in the built policy; the draft keeps just the text.
  EXPECT_TRUE(d.policy.checklist.empty());
}

}  // namespace
}  // namespace qim_app_shared::pages::wellbeing
