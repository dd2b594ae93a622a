/*
 * Checks the decoders for a habit policy and its nested answer, schedule, goal and ordinal weekday
 * records. The cases start from one valid JSON body and change a single piece of it, so a failure
 * points at one rule. Whole policies go through live_record and decode_habit_policy, while the
 * nested terms are read straight from a JsonReader. Objects and positional arrays are both
 * accepted and must decode to equal values.
 */
#include <gtest/gtest.h>

#include <string>

#include "core/wellbeing/tests/body_cases.h"
#include "core/wellbeing/policy.h"

namespace qim_app_shared::core::wellbeing {
namespace {

const std::string kAnswer = R"({"kind":"quantity","unit":"km","currency":"","minimum":"","maximum":"","step":"","labels":[]})";
const std::string kSchedule =
    R"({"mode":"fixed","frequency":"weekly","interval":0,"weekdays":[1,3],"month_days":[],"ordinal_weekdays":[],)"
    R"("year_month":0,"year_day":0,"period":"","metric":"","week_start":0})";
const std::string kGoal = R"({"comparator":"at_least","value":"5","maximum":"","expected":false})";
// Kept without the outer braces so that a case can append members before closing the object. It
// leaves out day_goal and interrupted_on_start, which makes it the proof that both may be absent.
const std::string kMembers =
    R"("uuid":"p","habit_uuid":"h","effective_from":"2024-01-01","time_zone":"Europe/Paris","state":"active",)"
    R"("answer":)" + kAnswer + R"(,"schedule":)" + kSchedule + R"(,"goal":)" + kGoal +
    R"(,"checklist":[{"uuid":"c","title":"Stretch","required":true}],)"
    R"("reminders":[{"uuid":"r","time":"08:00","weekdays":[1],"enabled":true}],)"
    R"("end":{"kind":"none","date":"","value":""},"version":4)";

// Edits the member list first and adds the braces afterwards, giving a complete object body.
std::string with(const std::string& from, const std::string& to) { return "{" + testing::replaced(kMembers, from, to) + "}"; }

// True only if the decoder succeeds and has consumed the whole text; without the end check, a
// decoder that stopped early would pass.
template <class T>
bool reads(qim::Result<T> (*decode)(kd_sockets::JsonReader&), const std::string& text) {
  kd_sockets::JsonReader r(text);
  return decode(r).has_value() && r.expect_end().has_value();
}

TEST(WellbeingPolicy, ReadsNestedRecordsAndArrayForm) {
  auto p = decode_habit_policy(testing::live_record("policy", "{" + kMembers + "}"));
  ASSERT_TRUE(p);
  EXPECT_EQ(p->time_zone, "Europe/Paris");
  EXPECT_EQ(p->answer.unit, "km");
  EXPECT_EQ(p->schedule.weekdays, (std::vector<std::int64_t>{1, 3}));
  EXPECT_EQ(p->goal.value, "5");
  // An absent day_goal is read as no goal, and the null in the array form below gives the same, as
  // the comparison of the two results confirms.
  EXPECT_FALSE(p->day_goal);
  ASSERT_EQ(p->checklist.size(), 1u);
  EXPECT_TRUE(p->checklist[0].required);
  ASSERT_EQ(p->reminders.size(), 1u);
  EXPECT_EQ(p->reminders[0].time, "08:00");
  EXPECT_EQ(p->end.kind, "none");
  EXPECT_EQ(p->version, 4);
  EXPECT_FALSE(p->interrupted_on_start);

  // The array form has thirteen fixed positions, with null holding the place of day_goal. Nested
  // records may mix forms: answer, schedule and goal are objects here, while checklist, reminders
  // and end are arrays.
  const std::string head = R"(["p","h","2024-01-01","Europe/Paris","active",)" + kAnswer + "," + kSchedule + "," +
                           kGoal + R"(,null,[["c","Stretch",true]],[["r","08:00",[1],true]],["none","",""],4)";
  auto a = decode_habit_policy(testing::live_record("policy", head + "]"));
  ASSERT_TRUE(a);
  EXPECT_EQ(*a, *p);
  // A fourteenth element is the optional interrupted_on_start flag; a fifteenth is refused.
  auto flagged = decode_habit_policy(testing::live_record("policy", head + ",true]"));
  ASSERT_TRUE(flagged);
  EXPECT_TRUE(flagged->interrupted_on_start);
  EXPECT_FALSE(decode_habit_policy(testing::live_record("policy", head + ",true,1]")));
  // Cutting at the last comma removes the version and leaves twelve elements, one fewer than the
  // form requires.
  const std::string twelve = head.substr(0, head.rfind(','));
  EXPECT_FALSE(decode_habit_policy(testing::live_record("policy", twelve + "]")));
}

TEST(WellbeingPolicy, BodyRules) {
  struct Case {
    const char* name;
    std::string body;
    bool ok;
  };
  // Null and absent are different things. The lists (checklist, reminders, weekdays, labels) may
  // be null but must be present, while end and the interrupted flag may not be null. Integers must
  // be written as integers, so 3.0 fails although its value is whole, and -1 passes because no
  // range is enforced. Unknown keys are skipped, but a repeated known key is an error even when
  // both values agree.
  const Case cases[] = {
      {"day goal null", "{" + kMembers + R"(,"day_goal":null})", true},
      {"day goal as text", "{" + kMembers + R"(,"day_goal":"x"})", false},
      {"interrupted flag true", "{" + kMembers + R"(,"interrupted_on_start":true})", true},
      {"interrupted flag null", "{" + kMembers + R"(,"interrupted_on_start":null})", false},
      {"end null", with(R"("end":{"kind":"none","date":"","value":""})", R"("end":null)"), false},
      {"end absent", with(R"(,"end":{"kind":"none","date":"","value":""})", ""), false},
      {"end of two elements", with(R"("end":{"kind":"none","date":"","value":""})", R"("end":["none",""])"), false},
      {"checklist null", with(R"("checklist":[{"uuid":"c","title":"Stretch","required":true}])", R"("checklist":null)"),
       true},
      {"checklist absent", with(R"("checklist":[{"uuid":"c","title":"Stretch","required":true}],)", ""), false},
      {"reminders null", with(R"("reminders":[{"uuid":"r","time":"08:00","weekdays":[1],"enabled":true}])",
                              R"("reminders":null)"),
       true},
      {"reminder weekdays null", with(R"("weekdays":[1],)", R"("weekdays":null,)"), true},
      {"reminder weekdays fraction", with(R"("weekdays":[1],)", R"("weekdays":[1.5],)"), false},
      {"reminder without weekdays", with(R"("weekdays":[1],)", ""), false},
      {"version 3.0", with(R"("version":4)", R"("version":3.0)"), false},
      {"version -1", with(R"("version":4)", R"("version":-1)"), true},
      {"unknown key", "{" + kMembers + R"(,"note":"x"})", true},
      {"uuid twice", "{" + kMembers + R"(,"uuid":"p"})", false},
      {"answer labels null", with(R"("labels":[])", R"("labels":null)"), true},
      {"answer without labels", with(R"(,"labels":[])", ""), false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(decode_habit_policy(testing::live_record("policy", c.body)).has_value(), c.ok);
  }
  // The same body decodes while the record is live, so the deleted flag alone causes the refusal.
  Record deleted = testing::live_record("policy", "{" + kMembers + "}");
  deleted.deleted = true;
  EXPECT_FALSE(decode_habit_policy(deleted));
}

// Guards against a fixed limit on list length or a silent cut: the count and the last element are
// both checked.
TEST(WellbeingPolicy, LongChecklistReadsInFull) {
  std::string items;
  // The comma goes before each item except the first, giving ["c0","t",false],["c1","t",false] and
  // so on.
  for (int i = 0; i < 100; ++i) items += std::string(i ? "," : "") + R"(["c)" + std::to_string(i) + R"(","t",false])";
  auto p = decode_habit_policy(testing::live_record("policy", with(R"([{"uuid":"c","title":"Stretch","required":true}])", "[" + items + "]")));
  ASSERT_TRUE(p);
  ASSERT_EQ(p->checklist.size(), 100u);
  EXPECT_EQ(p->checklist[99].uuid, "c99");
}

std::string schedule_with(const std::string& from, const std::string& to) {
  return testing::replaced(kSchedule, from, to);
}

TEST(WellbeingPolicyTerms, ReaderRules) {
  struct Case {
    const char* name;
    // A plain function pointer is enough because the lambdas below capture nothing. It lets
    // decoders with different result types share one table.
    bool (*reads)(const std::string&);
    std::string text;
    bool ok;
  };
  auto answer = [](const std::string& t) { return reads(decode_answer, t); };
  auto schedule = [](const std::string& t) { return reads(decode_schedule, t); };
  auto goal = [](const std::string& t) { return reads(decode_goal, t); };
  auto ordinals = [](const std::string& t) { return reads(decode_ordinal_weekdays, t); };
  // Array forms need their exact length, and the list rules match those of the whole policy.
  // 9223372036854775808 is one more than the largest int64, so it must fail rather than wrap.
  // Ordinal weekdays may mix pairs and objects in one list, and -1 is accepted as an ordinal.
  const Case cases[] = {
      {"answer array of seven", answer, R"(["rating","","","1","5","1",null])", true},
      {"answer array of six", answer, R"(["rating","","","1","5","1"])", false},
      {"answer null", answer, "null", false},
      {"schedule unknown key", schedule, schedule_with(R"("mode")", R"("note":1,"mode")"), true},
      {"schedule interval 1.0", schedule, schedule_with(R"("interval":0)", R"("interval":1.0)"), false},
      {"schedule interval -1", schedule, schedule_with(R"("interval":0)", R"("interval":-1)"), true},
      {"schedule mode twice", schedule, schedule_with(R"("mode":"fixed")", R"("mode":"fixed","mode":"fixed")"), false},
      {"schedule weekday above int64", schedule, schedule_with("[1,3]", "[9223372036854775808]"), false},
      {"schedule weekdays null", schedule, schedule_with("[1,3]", "null"), true},
      {"schedule ordinals null", schedule, schedule_with(R"("ordinal_weekdays":[])", R"("ordinal_weekdays":null)"), true},
      {"schedule ordinals object", schedule, schedule_with(R"("ordinal_weekdays":[])", R"("ordinal_weekdays":{})"), false},
      {"goal array of four", goal, R"(["boolean","","",true])", true},
      {"goal array of three", goal, R"(["boolean","",""])", false},
      {"goal expected as text", goal, R"({"comparator":"boolean","value":"","maximum":"","expected":"true"})", false},
      {"ordinals null", ordinals, "null", true},
      {"ordinals pairs and objects", ordinals, R"([[1,2],{"ordinal":-1,"weekday":5}])", true},
      {"ordinals object", ordinals, R"({"ordinal":1,"weekday":2})", false},
      {"ordinals triple", ordinals, "[[1,2,3]]", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(c.reads(c.text), c.ok);
  }
  kd_sockets::JsonReader r(R"(["at_least","2","",false])");
  auto g = decode_goal(r);
  // The members stand in the reverse of the array order, so equality shows that the object form
  // goes by name and not by position.
  kd_sockets::JsonReader o(R"({"expected":false,"maximum":"","value":"2","comparator":"at_least"})");
  auto go = decode_goal(o);
  ASSERT_TRUE(g && go);
  EXPECT_EQ(*g, *go);
}

}  // namespace
}  // namespace qim_app_shared::core::wellbeing
