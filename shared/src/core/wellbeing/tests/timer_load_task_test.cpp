/*
 * Loads a habit's timers from a fake service and checks what the loader accepts, how it orders the
 * result and when a finished load may reach its slot. The fixture stores one habit and one policy
 * with a duration answer; tests add timer records, often with one field bent, and load again. One
 * broken timer fails the whole load with a single code. The last test runs two loads through one
 * slot, out of order, to show that the older one is ignored.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "core/wellbeing/tests/gate_fixture.h"
#include "core/wellbeing/timer_load_task.h"
#include "testing/fake_calendar/fake_wellbeing.h"

namespace qim_app_shared::core::wellbeing {
namespace {

namespace native = qim::vantrel_app::native;
using testing::kGeneration;

const std::string kHabit = "22222222-2222-4222-8222-222222222222";
const std::string kPolicy = "33333333-3333-4333-8333-333333333333";
const std::string kTimerA = "44444444-4444-4444-8444-444444444444";
const std::string kTimerB = "55555555-5555-4555-8555-555555555555";
const std::string kRev = std::string(64, 'c');
// The fake service reports this as its current time, and timer fields are set relative to it, so
// the cases for past and future do not depend on the real clock.
const std::int64_t kNow = 1'709'595'000'000;

std::string habit_body() {
  return R"({"uuid":")" + kHabit + R"(","title":"Practise","question":"","description":"","colour":"#000",)"
         R"("icon":"b","categories":[],"tags":[],"order":1,"time_of_day":"","start_date":"2024-01-01","version":1,)"
         R"("created_at_ms":0,"updated_at_ms":0,"deleted":false})";
}

// The answer kind is the one part that varies, as the first value of the answer array. Timers load
// under duration and are refused under boolean.
std::string policy_body(const std::string& answer_kind) {
  return R"({"uuid":")" + kPolicy + R"(","habit_uuid":")" + kHabit +
         R"(","effective_from":"2024-01-01","time_zone":"UTC","state":"active","answer":[")" + answer_kind +
         R"(","","","","","",[]],"schedule":["fixed","daily",0,[],[],[],0,0,"","",0],)"
         R"("goal":["at_least","1","",true],"checklist":[],"reminders":[],"end":["none","",""],"version":1})";
}

/// One timer record as the service would send it; tests bend one field.
struct TimerRow {
  // The defaults form a valid paused stopwatch, started ten seconds before now, without target,
  // segments or date. A case that bends one field therefore fails because of that field.
  std::string uuid = kTimerA;
  std::string habit = kHabit;
  std::string policy = kPolicy;
  std::string zone = "Europe/Berlin";
  std::string state = "paused";
  std::string mode = "stopwatch";
  std::int64_t target_ms = 0;
  std::int64_t running_since_ms = 0;
  std::string segments = "[]";
  std::int64_t started_at_ms = kNow - 10'000;
  std::int64_t finished_at_ms = 0;
  std::string date;

  // The record around the body names kHabit whatever the habit field says, so bending that field
  // makes the body disagree with its own record.
  tavik::testing::FakeTexts row() const {
    const std::string body = R"({"uuid":")" + uuid + R"(","habit_uuid":")" + habit + R"(","policy_uuid":")" +
                             policy + R"(","time_zone":")" + zone + R"(","state":")" + state + R"(","mode":")" +
                             mode + R"(","target_ms":)" + std::to_string(target_ms) +
                             R"(,"running_since_ms":)" + std::to_string(running_since_ms) +
                             R"(,"segments":)" + segments + R"(,"started_at_ms":)" +
                             std::to_string(started_at_ms) + R"(,"finished_at_ms":)" +
                             std::to_string(finished_at_ms) + R"(,"version":2})";
    return {"timer", uuid, "2", kRev, "0", kHabit, date, body};
  }
};

/// `count` zero-length segments one millisecond apart from the start.
std::string segments_of(int count) {
  std::string out = "[";
  // Even the 257th segment lies at 10000 - 256 = 9744 ms before now, after the start and not in
  // the future, so the number of segments is the sole reason for a refusal.
  for (int i = 0; i < count; ++i) {
    const std::string at = std::to_string(kNow - 10'000 + i);
    out += (i ? ",[" : "[") + at + "," + at + "]";
  }
  return out + "]";
}

class TimerLoad : public testing::GateFixture {
 protected:
  void SetUp() override {
    GateFixture::SetUp();
    // Naming the account after the test gives each test a gate of its own.
    session = fresh_account(std::string("timers-") + ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fake.emplace(service, kGeneration);
    fake->set_server_now_ms(kNow);
    // Habit and policy are stored before any load, because a timer is accepted or refused in
    // relation to them.
    fake->put_record({"habit", kHabit, "1", kRev, "0", "", "2024-01-01", habit_body()});
    fake->put_record({"policy", kPolicy, "1", kRev, "0", kHabit, "2024-01-01", policy_body("duration")});
  }

  client_task::TaskResult<LoadedTimers> load() {
    return native::block_on(load_timers(session, kGeneration, "", kHabit));
  }

  kd_core::SessionSnapshot session;
  std::optional<tavik::testing::FakeWellbeing> fake;
};

TEST_F(TimerLoad, EveryTimerMustKeepItsInvariants) {
  struct Case {
    const char* name;
    std::function<void(TimerRow&)> bend;
    bool accepted;
  };
  // Limits are inclusive: a countdown may last exactly kMaxCountdownMs, a stretch may begin at
  // now, and a segment may begin where the one before ended. One millisecond more is refused, as
  // is an overlap such as a segment ending at now - 7000 followed by one starting at now - 8000.
  // Null stands for no segments. A policy needs the form of a UUID but need not be the stored one,
  // so nil, braced and upper-case forms pass.
  const Case cases[] = {
      {"countdown of seven days", [](TimerRow& t) { t.mode = "countdown", t.target_ms = kMaxCountdownMs; }, true},
      {"countdown a millisecond longer",
       [](TimerRow& t) { t.mode = "countdown", t.target_ms = kMaxCountdownMs + 1; }, false},
      {"countdown of nothing", [](TimerRow& t) { t.mode = "countdown", t.target_ms = 0; }, false},
      {"stopwatch with a target", [](TimerRow& t) { t.target_ms = 1; }, false},
      {"touching segments", [](TimerRow& t) { t.segments = "[[" + std::to_string(kNow - 9000) + "," +
                                                            std::to_string(kNow - 8000) + "],{\"start_ms\":" +
                                                            std::to_string(kNow - 8000) + ",\"end_ms\":" +
                                                            std::to_string(kNow - 7000) + "}]"; },
       true},
      {"overlapping segments", [](TimerRow& t) { t.segments = "[[" + std::to_string(kNow - 9000) + "," +
                                                               std::to_string(kNow - 7000) + "],[" +
                                                               std::to_string(kNow - 8000) + "," +
                                                               std::to_string(kNow - 6000) + "]]"; },
       false},
      {"segment before the start", [](TimerRow& t) { t.segments = segments_of(1), t.started_at_ms = kNow - 9000; },
       false},
      {"segment ending after now", [](TimerRow& t) { t.segments = "[[" + std::to_string(kNow) + "," +
                                                                   std::to_string(kNow + 1) + "]]"; },
       false},
      {"256 segments", [](TimerRow& t) { t.segments = segments_of(256); }, true},
      {"257 segments", [](TimerRow& t) { t.segments = segments_of(257); }, false},
      {"null segments", [](TimerRow& t) { t.segments = "null"; }, true},
      {"segment with a third value", [](TimerRow& t) { t.segments = "[[1,2,3]]"; }, false},
      {"running since now", [](TimerRow& t) { t.state = "running", t.running_since_ms = kNow; }, true},
      {"running since the future", [](TimerRow& t) { t.state = "running", t.running_since_ms = kNow + 1; }, false},
      {"running, last segment after the current stretch",
       [](TimerRow& t) {
         t.state = "running", t.running_since_ms = kNow - 5000;
         // The segment ends at now - 4000, a second after the current stretch began at now - 5000,
         // so the same time would be counted twice.
         t.segments = "[[" + std::to_string(kNow - 6000) + "," + std::to_string(kNow - 4000) + "]]";
       },
       false},
      {"paused with a running stretch", [](TimerRow& t) { t.running_since_ms = kNow - 1; }, false},
      {"finished", [](TimerRow& t) { t.finished_at_ms = kNow - 1; }, false},
      {"started in the future", [](TimerRow& t) { t.started_at_ms = kNow + 1; }, false},
      {"record with a date", [](TimerRow& t) { t.date = "2024-03-04"; }, false},
      {"another habit", [](TimerRow& t) { t.habit = kPolicy; }, false},
      {"unknown zone", [](TimerRow& t) { t.zone = "Europe/Atlantis"; }, false},
      {"nil policy", [](TimerRow& t) { t.policy = "00000000-0000-0000-0000-000000000000"; }, true},
      {"braced upper-case policy", [](TimerRow& t) { t.policy = "{33333333-3333-4333-8333-33333333333A}"; }, true},
      {"policy not a uuid", [](TimerRow& t) { t.policy = "policy"; }, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TimerRow timer;
    c.bend(timer);
    // The uuid is the same in each case, so the record replaces the one from the case before; the
    // size check below relies on that.
    fake->put_record(timer.row());
    clock->advance(std::chrono::seconds(1));
    auto got = load();
    if (!c.accepted) {
      // The whole result is compared, so a load that dropped the bad timer and returned the rest
      // would fail here.
      EXPECT_EQ(got, client_task::TaskResult<LoadedTimers>(tl::unexpected(std::string("219910"))));
      continue;
    }
    ASSERT_TRUE(got) << got.error();
    ASSERT_EQ(got->timers.size(), 1u);
    // The policy id comes back as it was sent, with braces and letter case kept.
    EXPECT_EQ(got->timers[0].timer.policy_uuid, timer.policy);
    EXPECT_EQ(got->timers[0].revision, kRev);
    EXPECT_EQ(got->timers[0].version, 2);
  }
}

TEST_F(TimerLoad, TimersComeInStartOrderThenByUuid) {
  TimerRow late;
  late.uuid = kTimerA;
  TimerRow early = late;
  early.uuid = kTimerB;
  early.started_at_ms = kNow - 20'000;
  TimerRow tie = late;
  // Starts at the same moment as late but has a smaller uuid, so it must come first of the two.
  // The records are stored in another order than the expected one, early, tie, late.
  tie.uuid = "11111111-1111-4111-8111-111111111112";
  for (const auto* t : {&late, &early, &tie}) fake->put_record(t->row());
  auto got = load();
  ASSERT_TRUE(got) << got.error();
  ASSERT_EQ(got->timers.size(), 3u);
  EXPECT_EQ(got->timers[0].timer.uuid, kTimerB);
  EXPECT_EQ(got->timers[1].timer.uuid, tie.uuid);
  EXPECT_EQ(got->timers[2].timer.uuid, kTimerA);
  EXPECT_EQ(got->habit.habit.title, "Practise");
}

TEST_F(TimerLoad, TimersNeedADurationAnswer) {
  // Replaces the stored policy. There are no timers in this test, so the refusal comes from the
  // answer kind alone.
  fake->put_record({"policy", kPolicy, "1", kRev, "0", kHabit, "2024-01-01", policy_body("boolean")});
  EXPECT_EQ(load(), client_task::TaskResult<LoadedTimers>(tl::unexpected(std::string("219910"))));
}

TEST_F(TimerLoad, ARestartedLoadsOlderResultNeverReachesTheSlot) {
  auto slot = std::make_shared<TimerSlot>();
  // Each start returns a ticket that its task must present when it finishes. Abandoning the slot
  // makes the first ticket stale and lets a second load begin.
  const auto first = *slot->start("loading");
  slot->abandon();
  const auto second = *slot->start("loading");
  native::block_on(load_timers_task(slot, second, session, kGeneration, "", kHabit));
  // Added between the two loads so that their results differ: the second finished with no timers,
  // while the first would now bring one. An empty list in the slot shows that the stale result was
  // not stored.
  fake->put_record(TimerRow{}.row());
  clock->advance(std::chrono::seconds(1));
  native::block_on(load_timers_task(slot, first, session, kGeneration, "", kHabit));
  auto result = slot->take_result();
  // Two checks: the slot must hold a result at all, and that result must be a success.
  ASSERT_TRUE(result && *result) << (result ? result->error() : "none");
  EXPECT_TRUE((*result)->timers.empty());
}

}  // namespace
}  // namespace qim_app_shared::core::wellbeing
