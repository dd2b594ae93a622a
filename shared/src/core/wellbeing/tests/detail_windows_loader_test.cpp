/*
 * Runs the loader of a habit's seven-day window against the fake service and the detail store. A
 * load answers from a stored copy that is still current; otherwise it asks the service page by
 * page, joins the pages and stores the window. When the service fails it falls back to a stale
 * copy if there is one. Tests tell these paths apart by counting requests and cells. Cases that
 * touch the store use account names of their own, so that one case's copy cannot answer another.
 */
#include <gtest/gtest.h>

#include <string>

#include "core/wellbeing/detail_windows_loader.h"
#include "core/wellbeing/tests/cache_samples.h"
#include "core/wellbeing/tests/gate_fixture.h"
#include "testing/fake_calendar/fake_wellbeing_detail.h"
#include "testing/fake_calendar/fake_wellbeing_reads.h"

namespace qim_app_shared::core::wellbeing {
namespace {

namespace native = qim::vantrel_app::native;
using tavik::testing::FakeEnvelope;
using tavik::testing::FakeWindowFault;
using tavik::testing::HttpReply;
using testing::kGeneration;
using testing::kHabitA;

const std::string kOp = "HAPI_LoadMyWellbeingWindows";
const std::string kFirst = "2024-03-01";
// Not part of the window: the last of the seven days is the one before.
const std::string kEnd = "2024-03-08";
const char* const kWeek[] = {"2024-03-01", "2024-03-02", "2024-03-03", "2024-03-04",
                             "2024-03-05", "2024-03-06", "2024-03-07"};

class HabitDetailWindows : public testing::GateFixture {
 protected:
  void SetUp() override {
    GateFixture::SetUp();
    test_name = ::testing::UnitTest::GetInstance()->current_test_info()->name();
    session = fresh_account("detail-" + test_name);
    // The other two fakes are built on this one, so it has to come first.
    fake.emplace(service, kGeneration);
    reads.emplace(service, *fake);
    detail.emplace(service, *fake);
    for (const char* day : kWeek) reads->put_cell(tavik::testing::fake_day_cell(kHabitA, day));
  }

  // Matches what store_copy writes in generation, habit, dates and epoch, so a copy is passed over
  // only for its deadline or for a field the test changes.
  DetailWindowLoad window(const std::string& account) const {
    return DetailWindowLoad{.account = account,
                            .session = session,
                            .generation = kGeneration,
                            .write_receipt = std::string(64, '0'),
                            .habit_uuid = kHabitA,
                            .first_date = kFirst,
                            .end_date = kEnd,
                            .epoch = 1,
                            .valid_until_ms = wellbeing_clock->utc_now_ms() + 60'000};
  }

  HabitDetailData load(const DetailWindowLoad& load) {
    // Blocks until the load has ended, so requests and stored rows can be looked at straight
    // after.
    return native::block_on(load_detail_windows(load, wellbeing_clock));
  }

  /// A stored copy with one cell, under epoch 1, fresh until `valid_until_ms`.
  void store_copy(const std::string& account, std::int64_t valid_until_ms) {
    HabitDetailData stored;
    // One cell against the service's seven, so the number of cells shows where an answer came
    // from.
    stored.cells[kFirst] = testing::sample_cell(kHabitA, kFirst);
    stored.epoch = 1;
    stored.valid_until_ms = valid_until_ms;
    store_detail_window(account, kGeneration, detail_window_key(kHabitA, kFirst, kEnd), stored);
  }

  // Counts from the start of the test, so a test with several cases has to compare the numbers
  // before and after a load.
  std::size_t window_requests() const { return service.requests(kOp).size(); }

  testing::TempDataDir data;
  std::shared_ptr<testing::ManualWellbeingClock> wellbeing_clock = std::make_shared<testing::ManualWellbeingClock>();
  std::string test_name;
  kd_core::SessionSnapshot session;
  // Members are destroyed in reverse order, so the two fakes below go before the one they were
  // built on.
  std::optional<tavik::testing::FakeWellbeing> fake;
  std::optional<tavik::testing::FakeWellbeingReads> reads;
  std::optional<tavik::testing::FakeWellbeingDetail> detail;
};

TEST_F(HabitDetailWindows, ACurrentCopyAnswersWithoutAskingTheService) {
  const std::int64_t now = wellbeing_clock->utc_now_ms();
  struct Case {
    const char* name;
    std::int64_t stored_until;
    std::uint64_t epoch;
    bool force;
    std::size_t requests;
  };
  // The deadline itself is already too late: a copy good until now + 1 answers, one good until now
  // does not. A copy of another epoch is passed over however long it has left, and force skips
  // even a current one.
  const Case cases[] = {
      {"deadline 1 ms ahead", now + 1, 1, false, 0},
      {"deadline reached", now, 1, false, 1},
      {"another epoch", now + 60'000, 2, false, 1},
      {"forced", now + 60'000, 1, true, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string account = test_name + c.name;
    store_copy(account, c.stored_until);
    DetailWindowLoad request = window(account);
    request.epoch = c.epoch;
    request.force = c.force;
    const std::size_t before = window_requests();
    const HabitDetailData got = load(request);
    EXPECT_EQ(window_requests() - before, c.requests);
    EXPECT_EQ(got.from_cache, c.requests == 0);
    EXPECT_EQ(got.cells.size(), c.requests == 0 ? 1u : 7u);
  }
}

TEST_F(HabitDetailWindows, PagesAreJoinedAndTheWindowIsStored) {
  // Seven days at three to a page come as 3, 3 and 1, hence three requests.
  reads->set_window_page_size(3);
  const DetailWindowLoad request = window(test_name);
  const HabitDetailData got = load(request);
  EXPECT_EQ(window_requests(), 3u);
  ASSERT_FALSE(got.cells_error) << *got.cells_error;
  ASSERT_EQ(got.cells.size(), 7u);
  EXPECT_EQ(got.cells.begin()->first, kFirst);
  EXPECT_FALSE(got.from_cache);

  auto stored = read_detail_snapshot(test_name, kGeneration, kHabitA, kFirst, kEnd);
  ASSERT_TRUE(stored && *stored);
  EXPECT_EQ((*stored)->cells, got.cells);
  // The epoch and deadline stored are those of the request, which is why a later load with the
  // same epoch can use the copy.
  EXPECT_EQ((*stored)->epoch, std::optional<std::uint64_t>(1));
  EXPECT_EQ((*stored)->valid_until_ms, request.valid_until_ms);
  EXPECT_TRUE((*stored)->from_cache);
}

TEST_F(HabitDetailWindows, AWindowThatBreaksARuleFailsWholeAndIsNotStored) {
  struct Case {
    FakeWindowFault fault;
    const char* text;
    // How many pages it takes for the fault to show: one if a single page gives it away, two if it
    // must be compared with the page before, and 100 where only the page limit ends the run.
    std::size_t requests;
  };
  // The endless run goes last: its unanswered page stays queued.
  const Case cases[] = {
      {FakeWindowFault::RepeatedCursor, "invalid window cursor", 2},
      {FakeWindowFault::CompleteWithCursor, "unexpected cursor", 1},
      {FakeWindowFault::DayOutside, "out-of-scope day", 1},
      {FakeWindowFault::DayOnTwoPages, "duplicate day", 2},
      {FakeWindowFault::OtherGeneration, "generation changed", 1},
      {FakeWindowFault::EndlessCursors, "window page limit", 100},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    const std::string account = test_name + c.text;
    detail->queue_window_fault(c.fault, kHabitA, kFirst, kEnd);
    const std::size_t before = window_requests();
    const HabitDetailData got = load(window(account));
    EXPECT_EQ(window_requests() - before, c.requests);
    EXPECT_EQ(got.cells_error, std::optional<std::string>(c.text));
    // Days from earlier good pages are dropped as well. With a day on two pages the first page was
    // fine, yet no cell is handed out.
    EXPECT_TRUE(got.cells.empty());
    EXPECT_FALSE(got.retryable);
    auto stored = read_detail_snapshot(account, kGeneration, kHabitA, kFirst, kEnd);
    // The read itself must work and find nothing, which sets a window that was not stored apart
    // from a store that cannot be read.
    ASSERT_TRUE(stored);
    EXPECT_FALSE(*stored);
  }
}

TEST_F(HabitDetailWindows, AFailedLoadFallsBackToAStaleCopy) {
  struct Case {
    const char* name;
    bool stale_copy;
    std::function<void()> fail;
    // Empty when a stale copy stands in, since there are cells to show; retryable alone then tells
    // whether another try is worthwhile. The cut-off JSON counts as a connection failure even
    // though its HTTP status is 200.
    std::optional<std::string> cells_error;
    bool retryable;
  };
  const Case cases[] = {
      {"unreachable, stale copy", true, [&] { service.queue_http(kOp, HttpReply::json("{", 200)); }, std::nullopt,
       true},
      {"unreachable, no copy", false, [&] { service.queue_http(kOp, HttpReply::json("{", 200)); }, "connection",
       true},
      {"busy, no copy", false, [&] { service.queue_reply(kOp, FakeEnvelope::failure(kOp, "210183")); }, "210183",
       true},
      {"generation gone, stale copy", true,
       [&] { service.queue_reply(kOp, FakeEnvelope::failure(kOp, "219903")); }, std::nullopt, false},
      {"generation gone, no copy", false, [&] { service.queue_reply(kOp, FakeEnvelope::failure(kOp, "219903")); },
       "219903", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string account = test_name + c.name;
    // A deadline of 0 has long passed, so the copy cannot answer at first and is used only once
    // the service has failed.
    if (c.stale_copy) store_copy(account, 0);
    c.fail();
    const DetailWindowLoad request = window(account);
    const HabitDetailData got = load(request);
    EXPECT_EQ(got.cells_error, c.cells_error);
    EXPECT_EQ(got.retryable, c.retryable);
    EXPECT_EQ(got.from_cache, c.stale_copy);
    EXPECT_EQ(got.cells.size(), c.stale_copy ? 1u : 0u);
    EXPECT_EQ(got.epoch, std::optional<std::uint64_t>(request.epoch));
    // Taken from the request even when the cells come from the copy, whose own deadline was 0.
    EXPECT_EQ(got.valid_until_ms, request.valid_until_ms);
  }
}

TEST_F(HabitDetailWindows, TheStoreKeepsTheWindowsFirstStoredMostRecently) {
  // Hides the fixture's data folder of the same name. It has no cells, so the made-up first dates
  // below meet no date check when read back.
  HabitDetailData data;
  data.epoch = 1;
  auto key = [](int i) { return detail_window_key(kHabitA, "w" + std::to_string(i), kEnd); };
  auto stored = [&](int i) {
    auto got = read_detail_snapshot(test_name, kGeneration, kHabitA, "w" + std::to_string(i), kEnd);
    return got && *got;
  };
  // Fills the store exactly to its limit, so nothing has been pushed out yet.
  for (int i = 0; i < kKeptDetailWindows; ++i) store_detail_window(test_name, kGeneration, key(i), data);
  // Refreshing the oldest window does not move it up the eviction order.
  store_detail_window(test_name, kGeneration, key(0), data);
  EXPECT_TRUE(stored(0));
  // One window over the limit pushes out exactly one: window 0, which was stored first, although
  // it was also written most recently before this.
  store_detail_window(test_name, kGeneration, key(kKeptDetailWindows), data);
  EXPECT_FALSE(stored(0));
  EXPECT_TRUE(stored(1));
  EXPECT_TRUE(stored(kKeptDetailWindows));
}

TEST_F(HabitDetailWindows, OnlyTheLatestStartReachesTheSlot) {
  auto slot = std::make_shared<HabitDetailSlot>();
  auto first = slot->start("loading");
  ASSERT_TRUE(first);
  slot->abandon();
  auto second = slot->start("loading");
  ASSERT_TRUE(second);
  // The queued fault is used up by the load that runs next, the second start's. Its error text
  // therefore marks that result as the one that reached the slot.
  detail->queue_window_fault(FakeWindowFault::DayOutside, kHabitA, kFirst, kEnd);
  native::block_on(load_detail_windows_task(slot, *second, window(test_name + "b"), wellbeing_clock));
  // The stale load finishes last and must not overwrite the result that is already waiting.
  native::block_on(load_detail_windows_task(slot, *first, window(test_name + "a"), wellbeing_clock));
  auto result = slot->take_result();
  ASSERT_TRUE(result && *result && **result);
  EXPECT_EQ((**result)->cells_error, std::optional<std::string>("out-of-scope day"));
  EXPECT_FALSE(slot->in_flight());
}

}  // namespace
}  // namespace qim_app_shared::core::wellbeing
