/*
 * Checks how a response is turned into one habit with its policies: a whole, consistent response
 * gives them in date order, and a broken one gives an error code and nothing else. good() builds
 * the valid response, and each rejection case spoils a fresh copy of it. The JSON bodies repeat
 * facts that the records around them also hold, such as uuid, date and version. Tests can thus
 * make the two disagree, and a change to a default in a body must be matched in its record.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "core/wellbeing/loaded_habit.h"

namespace qim_app_shared::core::wellbeing {
namespace {

const std::string kGen = "11111111-1111-4111-8111-111111111111";
const std::string kHabit = "22222222-2222-4222-8222-222222222222";
const std::string kPolicyA = "33333333-3333-4333-8333-333333333333";
const std::string kPolicyB = "44444444-4444-4444-8444-444444444444";
// 64 characters, with one letter at the end so that an upper-case form exists for the case that
// must be refused.
const std::string kRev = std::string(63, '0') + "a";

// The version in the body is fixed at 2 and has to agree with the habit record in good(). The
// deleted argument is put in without quotes, so it must be JSON text such as true or false.
std::string habit_body(const std::string& start = "2024-01-01", const std::string& deleted = "false") {
  return R"({"uuid":")" + kHabit + R"(","title":"Walk","question":"","description":"","colour":"#fff","icon":"i",)"
         R"("categories":null,"tags":null,"order":0,"time_of_day":"","start_date":")" + start +
         R"(","version":2,"created_at_ms":0,"updated_at_ms":0,"deleted":)" + deleted + "}";
}

// The arguments go into the text unchecked, which lets the cases write impossible dates or unknown
// zones. With the defaults the policy is valid, and its version 1 agrees with policy_record().
std::string policy_body(const std::string& uuid, const std::string& from, const std::string& zone = "Europe/Paris",
                        const std::string& state = "active", std::int64_t version = 1) {
  return R"({"uuid":")" + uuid + R"(","habit_uuid":")" + kHabit + R"(","effective_from":")" + from +
         R"(","time_zone":")" + zone + R"(","state":")" + state +
         R"(","answer":["boolean","","","","","",null],)"
         R"("schedule":["fixed","daily",0,null,null,null,0,0,"","",0],"goal":["boolean","","",true],)"
         R"("checklist":null,"reminders":null,"end":["none","",""],"version":)" + std::to_string(version) + "}";
}

// The date in the record and the body are given separately, so a caller has to pass the same date
// to both unless the mismatch is the point.
Record policy_record(const std::string& uuid, const std::string& from, const std::string& body) {
  return {"policy", uuid, 1, kRev, false, kHabit, from, body};
}

WellbeingResponse good() {
  WellbeingResponse r;
  r.generation = kGen;
  // Splits into 1,700,000,000 seconds and 123 milliseconds, so the first test can tell whether the
  // fraction survives.
  r.server_now_ms = 1'700'000'000'123;
  // Both sections must be present and complete for the read to count; cases below remove one or
  // mark it incomplete.
  r.meta.sections["habits"] = {true, ""};
  r.meta.sections["policies"] = {true, ""};
  // The March policy comes before the January one, so the decoder has to sort them. The entry
  // record between them has version 0, no revision and a deleted mark, and must be passed over
  // without spoiling the read. Cases rely on these positions: 0 is the habit and 1 is the March
  // policy.
  r.records = {{"habit", kHabit, 2, kRev, false, "", "2024-01-01", habit_body()},
               policy_record(kPolicyB, "2024-03-01", policy_body(kPolicyB, "2024-03-01")),
               {"entry", "x", 0, "", true, "", "", "{}"},
               policy_record(kPolicyA, "2024-01-01", policy_body(kPolicyA, "2024-01-01"))};
  return r;
}

TEST(WellbeingLoadedHabit, ChecksAndOrdersAWholeHabit) {
  auto got = decode_habits_response(kGen, kHabit, good());
  ASSERT_TRUE(got) << got.error();
  EXPECT_EQ(got->habit.title, "Walk");
  EXPECT_EQ(got->revision, kRev);
  EXPECT_EQ(got->version, 2);
  ASSERT_EQ(got->policies.size(), 2u);
  // First by its date, 2024-01-01, although it came last in the response.
  EXPECT_EQ(got->policies[0].policy.uuid, kPolicyA);
  EXPECT_EQ(got->policies[1].policy.uuid, kPolicyB);
  EXPECT_EQ(got->policies[1].version, 1);
  // The 123 milliseconds become 123,000,000 nanoseconds.
  EXPECT_EQ(got->server_time, (UtcTime{1'700'000'000, 123'000'000}));
}

TEST(WellbeingLoadedHabit, EveryBrokenRuleRejectsTheRead) {
  struct Case {
    const char* name;
    std::function<void(WellbeingResponse&)> change;
    std::string code;
  };
  // Where a value itself is the fault, record and body are changed together: 30 February stands in
  // both, so the date is refused and not a mismatch. Where the mismatch is the fault, only one
  // side changes. A deleted habit record has its own code, 219902, while a live record whose body
  // says deleted is a contradiction and gets 219910 like the other cases.
  const Case cases[] = {
      {"generation differs in one byte", [](auto& r) { r.generation.back() = '2'; }, "219910"},
      {"more to come", [](auto& r) { r.has_more = true; }, "219910"},
      {"policies section absent", [](auto& r) { r.meta.sections.erase("policies"); }, "219910"},
      {"policies section incomplete", [](auto& r) { r.meta.sections["policies"].complete = false; }, "219910"},
      {"habit twice, identical", [](auto& r) { r.records.push_back(r.records[0]); }, "219910"},
      {"no habit", [](auto& r) { r.records.erase(r.records.begin()); }, "219910"},
      {"habit kind in other case", [](auto& r) { r.records[0].kind = "Habit"; }, "219910"},
      {"another habit", [](auto& r) { r.records[0].uuid = kPolicyA; }, "219910"},
      {"habit record deleted", [](auto& r) { r.records[0] = {"habit", kHabit, 2, "", true, "", "", "{}"}; }, "219902"},
      {"live habit record, deleted body",
       [](auto& r) { r.records[0].body = habit_body("2024-01-01", "true"); }, "219910"},
      {"habit record date differs from start",
       [](auto& r) { r.records[0].body = habit_body("2024-01-02"); }, "219910"},
      {"habit version 0", [](auto& r) { r.records[0].version = 0; r.records[0].revision.clear(); }, "219910"},
      {"habit version differs from body", [](auto& r) { r.records[0].version = 3; }, "219910"},
      {"habit revision upper case",
       [](auto& r) { r.records[0].revision = std::string(63, '0') + "A"; }, "219910"},
      {"habit with parent", [](auto& r) { r.records[0].parent_uuid = kHabit; }, "219910"},
      {"habit body unreadable", [](auto& r) { r.records[0].body = "{}"; }, "219910"},
      {"policy version 0", [](auto& r) { r.records[1].version = 0; r.records[1].revision.clear(); }, "219910"},
      {"same policy twice", [](auto& r) { r.records.push_back(r.records[1]); }, "219910"},
      {"policy of 30 February",
       [](auto& r) { r.records[1] = policy_record(kPolicyB, "2024-02-30", policy_body(kPolicyB, "2024-02-30")); },
       "219910"},
      {"policy month of one digit",
       [](auto& r) { r.records[1] = policy_record(kPolicyB, "2024-3-01", policy_body(kPolicyB, "2024-3-01")); },
       "219910"},
      {"policy date differs from record",
       [](auto& r) { r.records[1].date = "2024-03-02"; }, "219910"},
      {"policy state completed",
       [](auto& r) {
         // The zone is passed only to reach the state argument behind it; it is the default one.
         r.records[1] = policy_record(kPolicyB, "2024-03-01", policy_body(kPolicyB, "2024-03-01", "Europe/Paris",
                                                                         "completed"));
       },
       "219910"},
      {"policy zone unknown",
       [](auto& r) {
         // One letter too many, so the name has the shape of a zone but matches none.
         r.records[1] = policy_record(kPolicyB, "2024-03-01", policy_body(kPolicyB, "2024-03-01", "Europe/Pariss"));
       },
       "219910"},
      {"policy zone Local",
       [](auto& r) {
         // Refused too, although it reads like a zone name: a policy has to name a definite one.
         r.records[1] = policy_record(kPolicyB, "2024-03-01", policy_body(kPolicyB, "2024-03-01", "Local"));
       },
       "219910"},
      {"policy version differs from record", [](auto& r) { r.records[1].version = 2; }, "219910"},
      {"policy of another habit", [](auto& r) { r.records[1].parent_uuid = kPolicyA; }, "219910"},
      {"policy uuid differs from record", [](auto& r) { r.records[1].uuid = kPolicyA; }, "219910"},
      {"no policy", [](auto& r) { r.records.resize(1); }, "219910"},
      {"server time beyond the calendar", [](auto& r) { r.server_now_ms = INT64_MAX; }, "219910"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // A new copy for each case, since the change works in place and would otherwise pile up on
    // earlier ones.
    auto r = good();
    c.change(r);
    auto got = decode_habits_response(kGen, kHabit, r);
    ASSERT_FALSE(got);
    EXPECT_EQ(got.error(), c.code);
  }
  // The response is the good one here. The requested habit uuid lacks its last digit, and a bad
  // argument gives the same code as a bad response.
  EXPECT_EQ(decode_habits_response(kGen, "22222222-2222-4222-8222-22222222222", good()).error(), "219910");
}

TEST(WellbeingLoadedHabit, SameDatePoliciesKeepTheGreaterUuid) {
  // Tries both orders of arrival, so that keeping simply the first or the last policy would fail
  // one of them. The uuid starting with 4 is the greater and must win in both.
  for (bool greater_first : {true, false}) {
    auto r = good();
    const std::string& later = greater_first ? kPolicyB : kPolicyA;
    const std::string& earlier = greater_first ? kPolicyA : kPolicyB;
    // The new list copies the habit out of records before the assignment replaces the old
    // contents, so reading records[0] here is sound.
    r.records = {r.records[0], policy_record(later, "2024-01-01", policy_body(later, "2024-01-01")),
                 policy_record(earlier, "2024-01-01", policy_body(earlier, "2024-01-01"))};
    auto got = decode_habits_response(kGen, kHabit, r);
    ASSERT_TRUE(got) << got.error();
    ASSERT_EQ(got->policies.size(), 1u);
    EXPECT_EQ(got->policies[0].policy.uuid, kPolicyB);
  }
}

TEST(WellbeingLoadedHabit, ServerTimeBefore1970KeepsItsExactAmount) {
  auto r = good();
  // One millisecond before the epoch is second -1 plus 999 milliseconds. Plain integer division
  // would round towards zero and give second 0 with a negative remainder, so the split has to
  // round down to keep the fraction positive.
  r.server_now_ms = -1;
  auto got = decode_habits_response(kGen, kHabit, r);
  ASSERT_TRUE(got);
  EXPECT_EQ(got->server_time, (UtcTime{-1, 999'000'000}));
}

}  // namespace
}  // namespace qim_app_shared::core::wellbeing
