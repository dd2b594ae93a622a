/*
 * Pins which habit creation texts decode_create_habit_text accepts and what it reads from them.
 * One test sends a draft through the app's own request writer and expects equal records back. The
 * others start from a small hand-written body and change one detail per case, so a failing case
 * points at a single rule. The last checks where the error says reading stopped.
 */
#include "pages/wellbeing/habit_creation_body/create_habit_body.h"

#include <gtest/gtest.h>

#include <string>

#include "core/wellbeing/habit_writes.h"
#include "pages/wellbeing/habit_draft/habit_draft.h"

namespace qim_app_shared::pages::wellbeing {
namespace {

namespace cw = core::wellbeing;

// A small habit written by hand, so each case can change one token.
constexpr std::string_view kHabit =
    R"({"uuid":"h","title":"Walk","question":"","description":"","colour":"#EAF2FE","icon":"",)"
    R"("categories":null,"tags":[],"order":3,"time_of_day":"anytime","start_date":"2026-03-05",)"
    R"("version":0,"created_at_ms":0,"updated_at_ms":0,"deleted":false})";
// Several lists are null and week_start is 42 on purpose: the reader turns null lists into empty
// ones and does not check the range of numbers.
constexpr std::string_view kPolicy =
    R"({"uuid":"p","habit_uuid":"h","effective_from":"2026-03-05","time_zone":"UTC","state":"active",)"
    R"("answer":{"kind":"boolean","unit":"","currency":"","minimum":"","maximum":"","step":"","labels":null},)"
    R"("schedule":{"mode":"fixed","frequency":"daily","interval":0,"weekdays":null,"month_days":[],)"
    R"("ordinal_weekdays":null,"year_month":0,"year_day":0,"period":"","metric":"","week_start":42},)"
    R"("goal":{"comparator":"boolean","value":"","maximum":"","expected":true},)"
    R"("checklist":[],"reminders":[{"uuid":"r","time":"08:00","weekdays":null,"enabled":true}],)"
    R"("end":{"kind":"none","date":"","value":""},"version":0})";

std::string body(std::string_view habit = kHabit, std::string_view policy = kPolicy) {
  return R"({"habit":)" + std::string(habit) + R"(,"policy":)" + std::string(policy) + "}";
}

// Changes the first match only. A pattern that is not found fails the test, so a case cannot run
// on unchanged text by mistake.
std::string replaced(std::string_view text, std::string_view from, std::string_view to) {
  std::string out(text);
  auto at = out.find(from);
  EXPECT_NE(at, std::string::npos) << from;
  if (at != std::string::npos) out.replace(at, from.size(), to);
  return out;
}

// Depth 2 gives "[[]]". At 100000 levels, skipping that called itself once per level could exhaust
// the stack.
std::string nested_arrays(int depth) { return std::string(depth, '[') + std::string(depth, ']'); }

TEST(CreateHabitBody, ReadsWrittenBodiesBack) {
  HabitDraft d = new_habit_draft("2026-03-05", "Europe/Berlin");
  // Quotes and a non-ASCII letter make the round trip cover escaping and encoding too.
  d.habit.title = "Exercise \"daily\" \u00e9";
  d.habit.tags = {"x"};
  d.policy.answer.kind = "checklist";
  d.checklist_text = "one\ntwo";
  d.frequency = "weekly_quota";
  d.weekly_quota = "3";
  d.policy.reminders.push_back({"r", "08:00", {1, 5}, true});
  d.policy.schedule.ordinal_weekdays.push_back({-1, 7});
  auto built = build_habit_draft(d);
  ASSERT_TRUE(built);
  // Both values have to survive the round trip, including false, which is also what an absent
  // member reads as.
  for (bool interrupted : {false, true}) {
    built->second.interrupted_on_start = interrupted;
    auto request = core::wellbeing::habit_create_request("g", built->first, built->second);
    ASSERT_TRUE(request);
    auto read = decode_create_habit_text(request->payload_json);
    ASSERT_TRUE(read) << read.error().message;
    EXPECT_EQ(read->habit, built->first);
    EXPECT_EQ(read->policy, built->second);
  }
}

TEST(CreateHabitBody, FollowsTheRecordRules) {
  const std::string ok = body();
  // As an array a habit needs all 17 members in order, including the two extra colours the object
  // form may leave out; 16 or 18 are refused.
  const std::string habit_array =
      R"(["h","Walk","","","#EAF2FE","","","",[],null,3,"anytime","2026-03-05",0,0,0,false])";
  // Left without its closing bracket so that a case can close it after 13 members or add a 14th
  // first; both lengths are accepted.
  std::string policy13 = R"(["p","h","2026-03-05","UTC","active",)"
                         R"(["boolean","","","","","",null],)"
                         R"(["fixed","daily",0,null,null,null,0,0,"","",1],)"
                         R"(["boolean","","",true],null,[],[],["none","",""],0)";
  struct Case {
    const char* name;
    std::string text;
    bool accepted;
  };
  // Absent and null are separate rules: categories may be null but not missing, colour2 may be
  // missing but not null, and day_goal may be either. A listed member may not appear twice, an
  // unlisted one may. Whole numbers must be written as such, so 3.0 and 3e0 fail although they
  // equal 3, and 9223372036854775808 is one past the largest signed 64-bit value. Texts are not
  // checked against known words, as the state "whatever" shows.
  const Case cases[] = {
      {"as written", ok, true},
      {"spaced", replaced(replaced(ok, R"("habit":)", " \n\t\"habit\" :\r\n "), ",\"policy\"", " ,\n\"policy\""), true},
      {"reordered", R"({"policy":)" + std::string(kPolicy) + R"(,"habit":)" + std::string(kHabit) + "}", true},
      {"unlisted members", replaced(replaced(ok, R"("title")", R"("x":{"a":[1,{"b":null}]},"x":2,"title")"),
                                    R"("goal":)", R"("more":[[],{}],"goal":)"),
       true},
      {"unlisted nested 100000 deep", replaced(ok, R"("title")", "\"deep\":" + nested_arrays(100000) + ",\"title\""),
       true},
      {"colour2 null", replaced(ok, R"("colour":"#EAF2FE")", R"("colour":"#EAF2FE","colour2":null)"), false},
      {"no icon", replaced(ok, R"("icon":"",)", ""), false},
      {"no categories", replaced(ok, R"("categories":null,)", ""), false},
      {"title twice", replaced(ok, R"("title":"Walk")", R"("title":"Walk","title":"Walk")"), false},
      {"order -3", replaced(ok, R"("order":3)", R"("order":-3)"), true},
      {"order 3.0", replaced(ok, R"("order":3)", R"("order":3.0)"), false},
      {"order 3e0", replaced(ok, R"("order":3)", R"("order":3e0)"), false},
      {"order \"3\"", replaced(ok, R"("order":3)", R"("order":"3")"), false},
      {"order past 64 bits", replaced(ok, R"("order":3)", R"("order":9223372036854775808)"), false},
      {"deleted as text", replaced(ok, R"("deleted":false)", R"("deleted":"false")"), false},
      {"enabled as 1", replaced(ok, R"("enabled":true)", R"("enabled":1)"), false},
      {"minimum as number", replaced(ok, R"("minimum":"")", R"("minimum":0)"), false},
      {"minimum as text", replaced(ok, R"("minimum":"")", R"("minimum":"0")"), true},
      {"day goal null", replaced(ok, R"("version":0})", R"("version":0,"day_goal":null})"), true},
      {"end null", replaced(ok, R"("end":{"kind":"none","date":"","value":""})", R"("end":null)"), false},
      {"no end", replaced(ok, R"("end":{"kind":"none","date":"","value":""},)", ""), false},
      {"state any text", replaced(ok, R"("state":"active")", R"("state":"whatever")"), true},
      {"habit array", body(habit_array), true},
      {"habit array of 16", body(replaced(habit_array, ",false]", "]")), false},
      {"habit array of 18", body(replaced(habit_array, ",false]", ",false,1]")), false},
      {"policy array of 13", body(kHabit, policy13 + "]"), true},
      {"policy array of 14", body(kHabit, policy13 + ",true]"), true},
      {"policy array of 12", body(kHabit, replaced(policy13, ",0", "") + "]"), false},
      {"body as array", "[" + std::string(kHabit) + "," + std::string(kPolicy) + "]", true},
      {"trailing blanks", ok + " \n\r\t", true},
      {"trailing text", ok + " x", false},
      {"empty", "", false},
      {"blank", " \n ", false},
      {"other operation", R"({"date":"2026-03-05","expected_version":1,"expected_revision":"r"})", false},
      {"trailing comma", replaced(ok, R"("version":0})", R"("version":0,})"), false},
      {"cut short", ok.substr(0, ok.size() - 5), false},
      {"habit as text", body("\"h\""), false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto read = decode_create_habit_text(c.text);
    // The error may be read only when decoding failed, so an unexpected success prints no cause.
    EXPECT_EQ(read.has_value(), c.accepted) << (read ? "" : read.error().message + " " + read.error().cause);
  }
}

TEST(CreateHabitBody, ReadsAbsentMembersAsTheirDefaults) {
  auto read = decode_create_habit_text(body());
  ASSERT_TRUE(read);
  EXPECT_EQ(read->habit.colour2, "");
  EXPECT_TRUE(read->habit.categories.empty());
  EXPECT_EQ(read->habit.order, 3);
  // The hand-written policy has neither this member nor the next, so both checks see defaults
  // rather than values that were read.
  EXPECT_FALSE(read->policy.day_goal);
  EXPECT_FALSE(read->policy.interrupted_on_start);
  // Comes back exactly as written, although no weekday has this number.
  EXPECT_EQ(read->policy.schedule.week_start, 42);
  ASSERT_EQ(read->policy.reminders.size(), 1u);
  EXPECT_TRUE(read->policy.reminders[0].weekdays.empty());
}

TEST(CreateHabitBody, ErrorNamesLineAndColumn) {
  auto read = decode_create_habit_text("{\"habit\":\n  tru}");
  ASSERT_FALSE(read);
  EXPECT_NE(read.error().cause.find("line 2"), std::string::npos) << read.error().cause;
}

}  // namespace
}  // namespace qim_app_shared::pages::wellbeing
