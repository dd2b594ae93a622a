/*
 * Checks how load_entry_context gathers what an entry on one day needs: the habit, the policy in
 * force and the log records of that day and, under a quota, of the period around it. Records go
 * into a loopback service whose time the tests set, the load is run to its end, and its outcome is
 * judged together with the requests the service saw. Policy and server time must be set before a
 * load, since they decide which days are accepted and what is listed. The request log grows
 * throughout a test, so repeated loads compare counts before and after.
 */
#include <gtest/gtest.h>

#include <string>

#include "core/kdSockets/uuid.h"
#include "core/wellbeing/entry_context.h"
#include "core/wellbeing/entry_id.h"
#include "core/wellbeing/tests/gate_fixture.h"
#include "testing/fake_calendar/fake_wellbeing.h"
#include "testing/fake_calendar/fake_wellbeing_detail.h"

namespace qim_app_shared::core::wellbeing {
namespace {

namespace native = qim::vantrel_app::native;
using tavik::testing::FakeListingFault;
using testing::kGeneration;

// Goes into both the load request and the ids that entry_row derives, and the two must agree: a
// day entry whose id was not derived is refused with 219910.
const std::string kOwner = "66666666-6666-4666-8666-666666666666";
const std::string kHabit = "22222222-2222-4222-8222-222222222222";
const std::string kPolicy = "33333333-3333-4333-8333-333333333333";
const std::string kRev = std::string(64, 'd');
const std::string kPolicies = "HAPI_ListWellbeingHabitPolicies";
const std::string kLogs = "HAPI_ListMyWellbeingHabitLogs";
const std::int64_t kMar10At0030 = 1'710'030'600'000;  // 2024-03-10T00:30:00Z
const std::int64_t kDay = 86'400'000;

const char* const kDaily = R"(["fixed","daily",1,[],[],[],0,0,"","",0])";
// Read for 2024-03-07, a Thursday, this gives the period from Monday 2024-03-04 up to but not
// including 2024-03-11.
const char* const kWeeklyQuota = R"(["quota","",0,[],[],[],0,0,"week","count",1])";
const char* const kMonthlyQuota = R"(["quota","",0,[],[],[],0,0,"month","count",1])";

// Leaves out colour2 and colour3, which the habit decoder reads as empty. The start_date is the
// first day a load accepts.
std::string habit_body() {
  return R"({"uuid":")" + kHabit + R"(","title":"Swim","question":"","description":"","colour":"#000","icon":"b",)"
         R"("categories":[],"tags":[],"order":1,"time_of_day":"","start_date":"2024-01-01","version":1,)"
         R"("created_at_ms":0,"updated_at_ms":0,"deleted":false})";
}

// `schedule` is pasted in as raw JSON and `zone` as quoted text. The zone decides which date
// counts as today for the habit.
std::string policy_body(const std::string& schedule, const std::string& zone) {
  return R"({"uuid":")" + kPolicy + R"(","habit_uuid":")" + kHabit + R"(","effective_from":"2024-01-01",)"
         R"("time_zone":")" + zone + R"(","state":"active","answer":["boolean","","","","","",[]],"schedule":)" +
         schedule + R"(,"goal":["at_least","3","",true],"checklist":[],"reminders":[],"end":["none","",""],)"
         R"("version":1})";
}

/// A live log record of `kind` on `date`; `uuid` empty means the derived one.
tavik::testing::FakeTexts entry_row(const std::string& kind, const std::string& date, std::string uuid = "") {
  // The kind is part of the derived id, so a day and a period entry on the same date are two
  // separate records.
  if (uuid.empty()) uuid = derive_entry_uuid(kOwner, kind, kHabit, date);
  const std::string body = R"({"uuid":")" + uuid + R"(","habit_uuid":")" + kHabit + R"(","kind":")" + kind +
                           R"(","date":")" + date + R"(","value":"1","boolean":true,"checked":[],"status":"done",)"
                           R"("reporting_complete":true,"note":"","occurred_at_ms":0,"session_uuid":"",)"
                           R"("source":"app","version":1,"created_at_ms":0,"updated_at_ms":0,"deleted":false})";
  // Element 1 is the uuid, which tests read back, and element 4 the deleted flag, "1" for a
  // removed record.
  return {"entry", uuid, "1", kRev, "0", kHabit, date, body};
}

class EntryContextLoad : public testing::GateFixture {
 protected:
  // The base set-up comes first because it makes the gate clock and points the transport at the
  // service. The test's name goes into the account's name, so tests do not share an account.
  void SetUp() override {
    GateFixture::SetUp();
    session = fresh_account(std::string("context-") +
                            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fake.emplace(service, kGeneration);
    detail.emplace(service, *fake);
    detail->set_server_now_ms(kMar10At0030);
    fake->put_record({"habit", kHabit, "1", kRev, "0", "", "2024-01-01", habit_body()});
    set_policy(kDaily, "UTC");
  }

  // Writes under the same uuid each time, so a call inside a test takes the place of the daily UTC
  // policy from SetUp.
  void set_policy(const std::string& schedule, const std::string& zone) {
    fake->put_record({"policy", kPolicy, "1", kRev, "0", kHabit, "2024-01-01", policy_body(schedule, zone)});
  }

  client_task::TaskResult<EntryContext> load(const std::string& date, const std::string& habit = kHabit,
                                             const std::string& owner = kOwner) {
    // The gate clock does not run by itself; without this step, loads in a row would look to the
    // gate's spacing as if sent at one instant.
    clock->advance(std::chrono::seconds(1));
    return native::block_on(load_entry_context(
        EntryContextRequest{owner, ContextReadScope{session, kGeneration, ""}, habit, date}));
  }

  /// The "from_date" of every log listing request so far.
  std::vector<std::string> listed_days() const {
    std::vector<std::string> days;
    for (const auto& r : service.requests(kLogs)) {
      // The marker is 13 characters long and the date after it 10. A request without the marker
      // adds an empty string, so the list still has one element per request.
      const auto at = r.p3[4].find("\"from_date\":\"");
      days.push_back(at == std::string::npos ? "" : r.p3[4].substr(at + 13, 10));
    }
    return days;
  }

  // Lets a test compare the whole result at once, which fails on an unexpected success as well as
  // on a different code.
  static client_task::TaskResult<EntryContext> failure(const char* code) {
    return tl::unexpected(std::string(code));
  }

  kd_core::SessionSnapshot session;
  std::optional<tavik::testing::FakeWellbeing> fake;
  // Built on `fake` and declared after it, so it is destroyed first.
  std::optional<tavik::testing::FakeWellbeingDetail> detail;
};

TEST_F(EntryContextLoad, AWeeklyQuotaReadsTheDayAndThePeriodEntry) {
  set_policy(kWeeklyQuota, "UTC");
  const std::string observation = kd_sockets::uuid_v4();
  const auto day = entry_row("day", "2024-03-07");
  const auto period = entry_row("period", "2024-03-04");
  // Shares its date with the period entry, so the date alone cannot tell them apart; the load has
  // to drop this one by its kind.
  const auto other_day = entry_row("day", "2024-03-04");
  const auto seen = entry_row("observation", "2024-03-07", observation);
  // The empty body would not decode as an entry, yet the record must stay in the result, marked as
  // deleted.
  tavik::testing::FakeTexts removed{"entry", kd_sockets::uuid_v4(), "3", kRev, "1", kHabit, "2024-03-07", "{}"};
  for (const auto& row : {day, period, other_day, seen, removed}) fake->put_record(row);

  auto got = load("2024-03-07");
  ASSERT_TRUE(got) << got.error();
  EXPECT_EQ(listed_days(), (std::vector<std::string>{"2024-03-07", "2024-03-04"}));
  ASSERT_TRUE(got->period);
  EXPECT_EQ(got->period->from_date, "2024-03-04");
  EXPECT_EQ(got->period->to_date, "2024-03-11");
  EXPECT_EQ(got->period->policy.uuid, kPolicy);
  std::vector<std::string> kept;
  for (const auto& [uuid, record] : got->records) kept.push_back(uuid);
  std::vector<std::string> want{day[1], period[1], observation, removed[1]};
  // `records` gives its keys in sorted order, while the random uuids may fall anywhere, so the
  // expected list is sorted too.
  std::sort(want.begin(), want.end());
  EXPECT_EQ(kept, want);
  EXPECT_TRUE(got->records.at(removed[1]).deleted);
  EXPECT_EQ(got->owner, kOwner);
  EXPECT_EQ(got->habit.title, "Swim");
  EXPECT_EQ(got->version, 1);
}

TEST_F(EntryContextLoad, APeriodStartingOnTheDateIsListedOnce) {
  set_policy(kMonthlyQuota, "UTC");
  // Going back 38 days makes the requested day the service's today, so the policy history is not
  // needed.
  detail->set_server_now_ms(kMar10At0030 - 38 * kDay);  // 2024-02-01
  auto got = load("2024-02-01");
  ASSERT_TRUE(got) << got.error();
  // The month starts on the requested day, so the day's listing and the period's would be the same
  // request, and only one is sent.
  EXPECT_EQ(listed_days(), std::vector<std::string>{"2024-02-01"});
  ASSERT_TRUE(got->period);
  EXPECT_EQ(got->period->to_date, "2024-03-01");
  EXPECT_TRUE(got->records.empty());
}

TEST_F(EntryContextLoad, RequestsThatDoNotFitAreRefusedBeforeSending) {
  struct Case {
    const char* name;
    std::string date;
    std::string habit;
    std::string owner;
  };
  // Each row spoils a single field. The nil uuid is refused in its urn form as well as in the
  // plain one.
  const Case cases[] = {
      {"unpadded date", "2024-3-5", kHabit, kOwner},
      {"date with a space", "2024-03-05 ", kHabit, kOwner},
      {"no such day", "2024-02-30", kHabit, kOwner},
      {"nil habit", "2024-03-05", "00000000-0000-0000-0000-000000000000", kOwner},
      {"habit not a uuid", "2024-03-05", "habit", kOwner},
      {"nil owner", "2024-03-05", kHabit, "urn:uuid:00000000-0000-0000-0000-000000000000"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(load(c.date, c.habit, c.owner), failure("219900"));
  }
  EXPECT_TRUE(service.requests().empty());
}

TEST_F(EntryContextLoad, OlderDatesReadThePolicyHistory) {
  struct Case {
    const char* date;
    std::size_t listings;
  };
  // The service's UTC date is 2024-03-10, so history starts before 2024-03-08.
  const Case cases[] = {{"2024-03-07", 1}, {"2024-03-08", 0}, {"2024-03-10", 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.date);
    // Earlier rows have already added to the log, so only the difference belongs to this load.
    const std::size_t before = service.requests(kPolicies).size();
    auto got = load(c.date);
    ASSERT_TRUE(got) << got.error();
    EXPECT_EQ(service.requests(kPolicies).size() - before, c.listings);
  }
}

TEST_F(EntryContextLoad, DaysOutsideTheHabitsSpanAreRefused) {
  // The service's 00:30 UTC on 2024-03-10 is 19:30 on 2024-03-09 in New York, so 2024-03-10 is
  // still in the future for this habit, although it is today in UTC.
  set_policy(kDaily, "America/New_York");  // still 2024-03-09 there
  EXPECT_EQ(load("2024-03-10"), failure("219900"));
  EXPECT_EQ(load("2023-12-31"), failure("219900"));
  EXPECT_TRUE(load("2024-03-09"));
}

TEST_F(EntryContextLoad, ListingsThatMisbehaveAreCutShort) {
  struct Case {
    const char* name;
    std::string op;
    FakeListingFault fault;
    const char* code;
    std::size_t requests;
  };
  // Cursors that never end are given up after 100 requests with 219908. A repeated cursor shows on
  // the second reply and a contradictory "complete" on the first, both giving 219910.
  const Case cases[] = {
      {"endless policy pages", kPolicies, FakeListingFault::EndlessCursors, "219908", 100},
      {"repeated policy cursor", kPolicies, FakeListingFault::RepeatedCursor, "219910", 2},
      {"complete logs with more", kLogs, FakeListingFault::CompleteWithMore, "219910", 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    detail->set_listing_fault(c.op, c.fault);
    const std::size_t before = service.requests(c.op).size();
    // The date must lie before 2024-03-08, or the policy history would not be listed and the
    // policy faults would never be met.
    EXPECT_EQ(load("2024-03-01"), failure(c.code));
    EXPECT_EQ(service.requests(c.op).size() - before, c.requests);
    // A fault left on the policy listing would also strike the row that tests the logs.
    detail->set_listing_fault(c.op, FakeListingFault::None);
  }
}

TEST_F(EntryContextLoad, PagedLogsAreGatheredAndChecked) {
  // With one record to a page, two records on one day take two requests, so the load has to follow
  // the cursor.
  detail->set_page_size(1);
  for (const char* kind : {"day", "period"}) fake->put_record(entry_row(kind, "2024-03-05"));
  auto got = load("2024-03-05");
  ASSERT_TRUE(got) << got.error();
  EXPECT_EQ(got->records.size(), 2u);
  EXPECT_EQ(service.requests(kLogs).size(), 2u);

  // A day entry must carry the identifier every device derives for it.
  fake->put_record(entry_row("day", "2024-03-06", kd_sockets::uuid_v4()));
  EXPECT_EQ(load("2024-03-06"), failure("219910"));
}

TEST_F(EntryContextLoad, AnAbandonedLoadLeavesTheDialogsStateAlone) {
  auto state = std::make_shared<CheckinTaskState>();
  const auto first = *state->start("loading");
  state->abandon();
  const auto second = *state->start("loading");
  auto request = [&](const std::string& date) {
    return EntryContextRequest{kOwner, ContextReadScope{session, kGeneration, ""}, kHabit, date};
  };
  native::block_on(load_entry_context_task(state, second, request("2024-03-09")));
  clock->advance(std::chrono::seconds(1));
  // The abandoned load runs last and with a malformed date, so if its outcome were stored, a
  // failure would replace the good result.
  native::block_on(load_entry_context_task(state, first, request("2024-3-9")));
  auto result = state->take_result();
  ASSERT_TRUE(result && *result) << (result ? result->error() : "none");
  EXPECT_EQ((*result)->date, "2024-03-09");
}

}  // namespace
}  // namespace qim_app_shared::core::wellbeing
