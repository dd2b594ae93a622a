// A day answer written to the loopback wellbeing service names that day in
// its reply, and the day's cell in later window reads follows the answer.

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "testing/fake_calendar/fake_calendar_service.h"
#include "testing/fake_calendar/fake_wellbeing.h"
#include "testing/fake_calendar/fake_wellbeing_reads.h"
#include "testing/fake_services/tests/curl_post.h"

namespace tavik::testing {
namespace {

const std::string kGeneration = "11111111-1111-4111-8111-111111111111";
const std::string kOwner = "33333333-3333-4333-8333-333333333333";
const std::string kHabit = "22222222-2222-4222-8222-222222222222";
// This day has to be past, since the last case expects a missed day, and inside the 2024-03-01 to
// 2024-03-10 window that cell() asks for.
const std::string kDay = "2024-03-05";

class FakeWellbeingAnswers : public ::testing::Test {
 protected:
  void SetUp() override {
    service.sign_in(kOwner, "tok");
    // A daily yes/no habit whose goal is a yes.
    wellbeing.edit([](FakeWellbeingModel& m) {
      m.put_habit(kHabit, 1, "2024-01-01", "{}");
      m.put_policy("55555555-5555-4555-8555-555555555555", kHabit, "2024-01-01",
                   R"({"effective_from":"2024-01-01","time_zone":"UTC","state":"active",)"
                   R"("answer":["boolean","","","","","",[]],"schedule":["fixed","daily",0,[],[],[],0,0,"","",0],)"
                   R"("goal":["boolean","","",true]})");
    });
    // Starts the day as failed with the value 0 at version 1 (column 11). The first test reads
    // that version before any write, and without this row cell() would be empty and at(11) would
    // throw.
    reads.put_cell({kHabit, kDay, kDay, kDay, "failed", "0", R"(["boolean","","",true])", "", "", "0", "0", "1",
                    "p1", "0", "", "boolean"});
  }
  // Posts one operation, named both in the URL and in the envelope. A reply that does not parse
  // becomes a default envelope, so callers check p1 before they index its rows.
  FakeEnvelope call(const std::string& op, const std::string& operation, const std::string& payload) {
    FakeEnvelope request;
    request.req = op;
    request.p1 = kOwner;
    request.p2 = "tok";
    request.p3 = {"1", kGeneration, operation, "", payload};
    const auto reply = post(service.base_url() + "/api/horlane/" + op, request.to_json(), 10000);
    return FakeEnvelope::from_json(reply.body).value_or(FakeEnvelope{});
  }
  /// The day's cell as a window read answers it.
  FakeTexts cell() {
    // The first row is the wanted one because kDay is the one day these tests seed or answer. A
    // cell for another day in the window would call for a lookup by date.
    const auto reply = call("HAPI_LoadMyWellbeingWindows", "",
                            R"({"windows":[{"from_date":"2024-03-01","to_date":"2024-03-10","habit_uuids":[")" + kHabit +
                                R"("],"cursor":""}]})");
    EXPECT_EQ(reply.p1, "Success") << reply.to_json();
    return reply.p5.empty() || reply.p5[0].empty() ? FakeTexts{} : reply.p5[0][0];
  }

  // The order matters: wellbeing is built on service, and reads on both, so they are constructed
  // in this order and destroyed in reverse.
  FakeCalendarService service;
  FakeWellbeing wellbeing{service, kGeneration};
  FakeWellbeingReads reads{service, wellbeing};
};

TEST_F(FakeWellbeingAnswers, TheDaysCellFollowsEachAnswerAndTheReplyNamesTheDay) {
  // The id is derived from owner, kind, habit and date, so the puts and the delete below all
  // address one entry.
  const std::string entry = FakeWellbeingModel::derive_entry_uuid(kOwner, "day", kHabit, kDay);
  // Splices the answer in as a JSON member of the entry. The expected version is the one stored
  // before the write, 0 when there is no entry yet.
  const auto put = [&](const char* answer, int expected) {
    return R"({"entry":{"uuid":")" + entry + R"(","habit_uuid":")" + kHabit + R"(","kind":"day","date":")" + kDay +
           R"(",)" + answer + R"(},"expected_version":)" + std::to_string(expected) + R"(,"habit_uuid":")" + kHabit + R"("})";
  };
  struct Case {
    const char* name;
    std::string op;
    std::string payload;
    const char* state;
    const char* value;
  };
  // The cases depend on their order. The three puts expect versions 0, 1 and 2, which leaves the
  // entry at 3 for the delete. The state also changes at each step, from the seeded failed to
  // success, failed, skipped and failed again, so a new cell version is due every time.
  const Case cases[] = {
      {"yes", "HAPI_PutWellbeingHabitLog", put(R"("boolean":true)", 0), "success", "1"},
      {"no", "HAPI_PutWellbeingHabitLog", put(R"("boolean":false)", 1), "failed", "0"},
      {"skipped", "HAPI_PutWellbeingHabitLog", put(R"("status":"skipped")", 2), "skipped", "0"},
      // Without an answer the past day is missed.
      {"withdrawn", "HAPI_DeleteWellbeingHabitLog",
       R"({"entry_uuid":")" + entry + R"(","expected_version":3,"habit_uuid":")" + kHabit + R"("})", "failed", "0"},
  };
  // Supplies the last digit of the operation's UUID, so the ids stay well formed for up to ten
  // cases. They must differ, because a repeated id is answered as a replay.
  int operation = 0;
  std::int64_t version = std::stoll(cell().at(11));
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string uuid = "44444444-4444-4444-8444-44444444444" + std::to_string(operation++);
    const FakeEnvelope reply = call(c.op, uuid, c.payload);
    ASSERT_EQ(reply.p1, "Success") << reply.to_json();
    ASSERT_EQ(reply.p5.size(), 5u);
    ASSERT_EQ(reply.p5[4].size(), 1u) << "one invalidation";
    // Parsed before comparing, so key order and spacing in the text do not matter.
    const auto named = nlohmann::json::parse(reply.p5[4][0].at(0));
    // The range's end is the day after the answered one: 5 March alone runs from 03-05 to 03-06.
    EXPECT_EQ(named["ranges"], nlohmann::json::parse(R"([{"from_date":"2024-03-05","habit_uuid":")" + kHabit +
                                                     R"(","to_date":"2024-03-06"}])"));
    EXPECT_EQ(named["sections"], nlohmann::json::parse(R"(["windows"])"));
    // A separate read after the write, so the checks below see what the service now serves and not
    // what the reply said.
    const FakeTexts now = cell();
    ASSERT_EQ(now.size(), 16u);
    EXPECT_EQ(now[4], c.state);
    EXPECT_EQ(now[5], c.value);
    // Compared as numbers, since as texts "10" would sort before "9".
    EXPECT_GT(std::stoll(now[11]), version) << "a changed cell has a new version";
    version = std::stoll(now[11]);
  }
}

// An answer's put sent again with its operation id (its first reply lost)
// is not applied twice, and its "replayed" reply carries what the first
// carried: the entry as stored, its reference and the day to load again.
TEST_F(FakeWellbeingAnswers, ARepeatedPutIsAnsweredWithTheStoredEntryAndItsDay) {
  const std::string entry = FakeWellbeingModel::derive_entry_uuid(kOwner, "day", kHabit, kDay);
  // The resent payload still expects version 0 although the entry is then at 1, so it can succeed
  // only if the operation id is recognised as already applied.
  const std::string payload = R"({"entry":{"uuid":")" + entry + R"(","habit_uuid":")" + kHabit +
                              R"(","kind":"day","date":")" + kDay + R"(","boolean":true},"expected_version":0,)"
                              R"("habit_uuid":")" + kHabit + R"("})";
  const std::string operation = "44444444-4444-4444-8444-444444444449";
  const FakeEnvelope first = call("HAPI_PutWellbeingHabitLog", operation, payload);
  const FakeEnvelope again = call("HAPI_PutWellbeingHabitLog", operation, payload);
  ASSERT_EQ(first.p1, "Success") << first.to_json();
  ASSERT_EQ(again.p1, "Success") << again.to_json();
  ASSERT_EQ(again.p5.size(), 5u);
  ASSERT_EQ(again.p5[2].size(), 1u);
  EXPECT_EQ(again.p5[2][0].at(1), "replayed");
  EXPECT_EQ(again.p5[2][0].at(4), first.p5[2][0].at(4)) << "the same object reference";
  EXPECT_EQ(again.p4, first.p4) << "the stored entry, unchanged";
  ASSERT_EQ(again.p4.size(), 1u);
  EXPECT_EQ(again.p4[0].at(1), entry);
  EXPECT_EQ(again.p5[4], first.p5[4]) << "the day named again";
  // A second application would have raised the version to 2.
  EXPECT_EQ(wellbeing.model().find(entry)->version, 1) << "applied once";
}

}  // namespace
}  // namespace tavik::testing
