/*
 * Checks load_habit, which fetches one habit with its policies, and load_habits_task, which runs
 * that load for a slot. The fixture fills a loopback service with a habit and two policies, and
 * tests either read it as it stands or queue a reply that is served instead. A slot hands out a
 * token at each start, and only the outcome that carries the current token may be kept.
 */
#include <gtest/gtest.h>

#include <string>

#include "core/wellbeing/habit_load_task.h"
#include "core/wellbeing/tests/gate_fixture.h"
#include "testing/fake_calendar/fake_wellbeing.h"

namespace qim_app_shared::core::wellbeing {
namespace {

namespace native = qim::vantrel_app::native;
using tavik::testing::FakeEnvelope;
using tavik::testing::HttpReply;
using testing::kGeneration;

// Queued replies are matched to this operation's name, so it has to be the one that load_habit
// sends.
const std::string kOp = "HAPI_GetMyWellbeingHabit";
const std::string kHabit = "22222222-2222-4222-8222-222222222222";
const std::string kPolicyA = "33333333-3333-4333-8333-333333333333";
const std::string kPolicyB = "44444444-4444-4444-8444-444444444444";
const std::string kRev = std::string(64, 'b');
const std::string kReceipt = std::string(63, '0') + "7";

std::string habit_body() {
  return R"({"uuid":")" + kHabit + R"(","title":"Read","question":"","description":"","colour":"#000","icon":"b",)"
         R"("categories":[],"tags":[],"order":1,"time_of_day":"","start_date":"2024-01-01","version":1,)"
         R"("created_at_ms":0,"updated_at_ms":0,"deleted":false})";
}

std::string policy_body(const std::string& uuid, const std::string& from) {
  return R"({"uuid":")" + uuid + R"(","habit_uuid":")" + kHabit + R"(","effective_from":")" + from +
         R"(","time_zone":"Etc/GMT-1","state":"active","answer":["boolean","","","","","",[]],)"
         R"("schedule":["fixed","daily",0,[],[],[],0,0,"","",0],"goal":["boolean","","",true],)"
         R"("checklist":[],"reminders":[],"end":["none","",""],"version":1})";
}

class WellbeingHabitLoad : public testing::GateFixture {
 protected:
  void SetUp() override {
    GateFixture::SetUp();
    session = fresh_account(std::string("habitload-") +
                            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fake.emplace(service, kGeneration);
    fake->put_record({"habit", kHabit, "1", kRev, "0", "", "2024-01-01", habit_body()});
    // The later policy is stored first, so the date order that the test expects cannot come from
    // the order of storing.
    fake->put_record({"policy", kPolicyB, "1", kRev, "0", kHabit, "2024-03-05", policy_body(kPolicyB, "2024-03-05")});
    fake->put_record({"policy", kPolicyA, "1", kRev, "0", kHabit, "2024-01-01", policy_body(kPolicyA, "2024-01-01")});
  }

  client_task::TaskResult<LoadedHabit> load(const std::string& habit = kHabit) {
    // Moves the hand-driven gate clock on, so that loads in a row are not all spaced from the same
    // instant.
    clock->advance(std::chrono::seconds(1));
    return native::block_on(load_habit(session, kGeneration, kReceipt, habit));
  }

  kd_core::SessionSnapshot session;
  std::optional<tavik::testing::FakeWellbeing> fake;
};

TEST_F(WellbeingHabitLoad, ReadsTheHabitWithItsPoliciesInDateOrder) {
  // Etc/GMT-1 is one hour ahead of UTC despite its sign, so in the policies' zone it is already
  // 00:30 on 2024-03-05, the day the second policy takes effect.
  fake->set_server_now_ms(1'709'595'000'000);  // 2024-03-04T23:30:00Z
  auto got = load();
  ASSERT_TRUE(got) << got.error();
  EXPECT_EQ(got->habit.title, "Read");
  ASSERT_EQ(got->policies.size(), 2u);
  EXPECT_EQ(got->policies[0].policy.uuid, kPolicyA);
  EXPECT_EQ(got->policies[1].policy.effective_from, "2024-03-05");
  // The service's time is set in milliseconds and read back in seconds: 1709595000000 becomes
  // 1709595000.
  EXPECT_EQ(got->server_time.seconds, 1'709'595'000);
  EXPECT_EQ(fake->read_receipts(), std::vector<std::string>{kReceipt});
}

TEST_F(WellbeingHabitLoad, FailuresBecomeTheirCodes) {
  struct Case {
    const char* name;
    std::function<void()> arrange;
    std::string code;
  };
  // The first row leaves the habit deleted for the rest of the test. The later rows still get
  // their own codes because each queues a reply that comes before the stored records; a new row
  // that needs the habit must put it back.
  const Case cases[] = {
      {"habit deleted",
       [&] { fake->put_record({"habit", kHabit, "0", "", "1", "", "", "{}"}); }, "219902"},
      {"service refuses", [&] { service.queue_reply(kOp, FakeEnvelope::failure(kOp, "219907")); }, "219907"},
      {"unusable reply", [&] { service.queue_http(kOp, HttpReply::json("{", 200)); }, "connection"},
      {"another generation answers",
       [&] {
         auto e = testing::wellbeing_success(kOp);
         // Element 1 of the reply is the generation. The rest is a valid success, so the mismatch
         // with the requested generation is what gives 219910.
         e.p3[1] = "55555555-5555-4555-8555-555555555555";
         service.queue_reply(kOp, e);
       },
       "219910"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    c.arrange();
    auto got = load();
    ASSERT_FALSE(got);
    EXPECT_EQ(got.error(), c.code);
  }
  // An identifier that is not a canonical uuid never yields a habit.
  auto bad = load("not-a-uuid");
  ASSERT_FALSE(bad);
  EXPECT_EQ(bad.error(), "219910");
}

TEST_F(WellbeingHabitLoad, ARestartedLoadDropsTheOlderOutcome) {
  auto slot = std::make_shared<HabitManageSlot>();
  const auto older = *slot->start("loading");
  // Abandoning frees the slot for a new start but stops nothing: the older load below still runs
  // to its end with its outdated token.
  slot->abandon();
  const auto newer = *slot->start("loading");
  // The UI is woken once per finished task, whether its outcome is kept or not.
  const int wakes = this->wakes();
  clock->advance(std::chrono::seconds(1));
  native::block_on(load_habits_task(slot, older, session, kGeneration, "", kHabit));
  EXPECT_FALSE(slot->has_result());
  // The older task must not clear the busy mark, which by now belongs to the newer load.
  EXPECT_TRUE(slot->in_flight());
  // `this->` is needed because the local `wakes` hides the fixture's method of that name.
  EXPECT_EQ(this->wakes(), wakes + 1);
  clock->advance(std::chrono::seconds(1));
  native::block_on(load_habits_task(slot, newer, session, kGeneration, "", kHabit));
  EXPECT_EQ(this->wakes(), wakes + 2);
  auto result = slot->result();
  // The first check is that an outcome was stored, the second that it is a habit and not an error
  // code.
  ASSERT_TRUE(result && *result);
  EXPECT_EQ((*result)->habit.uuid, kHabit);
  EXPECT_FALSE(slot->in_flight());
}

}  // namespace
}  // namespace qim_app_shared::core::wellbeing
